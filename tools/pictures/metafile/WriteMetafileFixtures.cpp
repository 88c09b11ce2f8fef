// Regenerates the metafile test fixtures:
//   write_metafile_fixtures <directory>   (tests/pictures/metafile/fixtures)

#include "Fixtures.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <fixture directory>\n", argv[0]);
        return 2;
    }
    writeEnhancedMetafileFixtures(argv[1]);
    writeUemfEnhancedMetafileFixtures(argv[1]);
    writeWindowsMetafileFixtures(argv[1]);
    return 0;
}
