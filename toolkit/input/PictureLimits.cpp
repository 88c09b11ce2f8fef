#include "PictureLimits.h"

#include "toolkit/Error.h"

namespace toolkit::input {

void ensurePictureFits(std::int64_t width, std::int64_t height)
{
    if (width > kLargestSide || height > kLargestSide)
        throw Error(QStringLiteral("Изображение слишком велико: %1 x %2 пикселей, предел %3 x %3")
                        .arg(width)
                        .arg(height)
                        .arg(kLargestSide));
    const std::int64_t decodedBytes = width * height * static_cast<std::int64_t>(sizeof(std::uint32_t));
    if (decodedBytes > kLargestDecodedBytes)
        throw Error(QStringLiteral("Изображение слишком велико: %1 x %2 пикселей требуют более %3 МБ памяти")
                        .arg(width)
                        .arg(height)
                        .arg(kLargestDecodedBytes / (1024 * 1024)));
}

}  // namespace toolkit::input
