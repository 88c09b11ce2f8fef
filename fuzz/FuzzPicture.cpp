// Any bytes as a picture file under one name: the name's extension picks the
// reader, as it does for a file the student opens. A clean refusal is a
// toolkit::Error; anything else escaping, a crash, a sanitizer report or a
// hang is a finding.

#include "FuzzSupport.h"

#include "toolkit/Error.h"
#include "pictures/Picture.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::startOffscreenApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy, as a file read from disk is: its own buffer with a terminating zero.
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        pictures::decodePicture(bytes, QStringLiteral(FUZZ_PICTURE_NAME));
    } catch (const toolkit::Error&) {
    }
    return 0;
}
