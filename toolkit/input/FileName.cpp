#include "FileName.h"

namespace toolkit::input {
namespace {

constexpr char16_t kFirstKeptByte = 0xDC80;
constexpr char16_t kLastKeptByte = 0xDCFF;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence that starts at `at`, or 0: no
// overlong form, no surrogate, nothing beyond U+10FFFF.
qsizetype sequenceAt(QByteArrayView bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        secondLow = lead == 0xE0 ? 0xA0 : 0x80;
        secondHigh = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        secondLow = lead == 0xF0 ? 0x90 : 0x80;
        secondHigh = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (at + length > bytes.size() || byte(1) < secondLow || byte(1) > secondHigh)
        return 0;
    for (qsizetype i = 2; i < length; ++i)
        if (!isContinuation(byte(i)))
            return 0;
    return length;
}

// A surrogate that stands for a byte: one of the range, and not the second
// half of a pair.
bool keepsByte(const QString& text, qsizetype at)
{
    const char16_t unit = text[at].unicode();
    return unit >= kFirstKeptByte && unit <= kLastKeptByte && (at == 0 || !text[at - 1].isHighSurrogate());
}

}  // namespace

QString fileNameFromBytes(QByteArrayView bytes)
{
    QString name;
    qsizetype decodedFrom = 0;
    const auto decodeUpTo = [&](qsizetype end) {
        name += QString::fromUtf8(bytes.sliced(decodedFrom, end - decodedFrom));
    };
    for (qsizetype at = 0; at < bytes.size();) {
        if (const qsizetype length = sequenceAt(bytes, at)) {
            at += length;
            continue;
        }
        decodeUpTo(at);
        name += QChar(static_cast<char16_t>(kFirstKeptByte - 0x80 + static_cast<unsigned char>(bytes[at])));
        decodedFrom = ++at;
    }
    decodeUpTo(bytes.size());
    return name;
}

QByteArray bytesOfFileName(const QString& name)
{
    QByteArray bytes;
    qsizetype encodedFrom = 0;
    for (qsizetype at = 0; at < name.size(); ++at) {
        if (!keepsByte(name, at))
            continue;
        bytes += QStringView(name).sliced(encodedFrom, at - encodedFrom).toUtf8();
        bytes += static_cast<char>(name[at].unicode() - kFirstKeptByte + 0x80);
        encodedFrom = at + 1;
    }
    bytes += QStringView(name).sliced(encodedFrom).toUtf8();
    return bytes;
}

QString displayedText(const QString& text)
{
    QString shown = text;
    for (qsizetype at = 0; at < shown.size(); ++at)
        if (keepsByte(text, at))
            shown[at] = QChar::ReplacementCharacter;
    return shown;
}

}  // namespace toolkit::input
