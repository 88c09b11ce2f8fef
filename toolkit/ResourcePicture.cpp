#include "ResourcePicture.h"

#include <QImage>

#include <future>
#include <map>
#include <system_error>

namespace toolkit {

namespace {

Bitmap decoded(const QString& resource) { return Bitmap::fromImage(QImage(resource)); }

// Only the user-interface thread starts and takes the decodings.
std::map<QString, std::future<Bitmap>>& decodingsAhead()
{
    static std::map<QString, std::future<Bitmap>> decodings;
    return decodings;
}

}  // namespace

void decodeResourcePicturesAhead(const QStringList& resources)
{
    try {
        for (const QString& resource : resources)
            if (!decodingsAhead().contains(resource))
                decodingsAhead().emplace(resource, std::async(std::launch::async, decoded, resource));
    } catch (const std::system_error&) {
        // No thread to be had: the pictures not started are decoded when
        // they are wanted, as without decoding ahead.
    }
}

Bitmap resourcePicture(const QString& resource)
{
    const auto ahead = decodingsAhead().find(resource);
    if (ahead == decodingsAhead().end())
        return decoded(resource);
    std::future<Bitmap> decoding = std::move(ahead->second);
    decodingsAhead().erase(ahead);
    return decoding.get();
}

}  // namespace toolkit
