// Build step: writes the font file, the known-character file and the device-type icons into
// the program folder.
//   qel-datagen --unifont <unifont.hex> --out <program folder>
#include "ProgramData.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char* argv[])
{
    std::string unifont;
    std::string out;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--unifont") == 0)
            unifont = argv[i + 1];
        else if (std::strcmp(argv[i], "--out") == 0)
            out = argv[i + 1];
    }
    if (unifont.empty() || out.empty()) {
        std::fprintf(stderr, "usage: qel-datagen --unifont <unifont.hex> --out <program folder>\n");
        return 2;
    }

    // Icons are painted into images in memory: no display and no application object needed.
    std::string summary;
    std::string error;
    if (!datagen::GenerateProgramData(out, unifont, summary, error)) {
        std::fprintf(stderr, "qel-datagen: %s\n", error.c_str());
        return 1;
    }
    std::printf("qel-datagen: %s\n", summary.c_str());
    return 0;
}
