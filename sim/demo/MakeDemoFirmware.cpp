// Writes the demonstration firmware for the simulated VX9KR: the five files of an LCD update into
// one folder, and a Main CPU image for the boot loader into another.

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "sim/demo/DemoFirmware.h"

namespace {

bool WriteInto(const std::filesystem::path& folder, const std::string& name,
               const vx9kr::sim::Bytes& bytes) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (out)
        return true;
    std::fprintf(stderr, "make-demo-firmware: cannot write %s\n", (folder / name).string().c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-demo-firmware LCD-FOLDER MAIN-FOLDER\n");
        return 2;
    }
    for (const auto& [name, bytes] : vx9kr::sim::DemoLcdFiles("0200")) {
        if (!WriteInto(argv[1], name, bytes))
            return 1;
    }
    return WriteInto(argv[2], "vx9kr_v120.pgm", vx9kr::sim::DemoMainImageFile("V1.20")) ? 0 : 1;
}
