// The binary profile file as the game loads it: any bytes at Wendagrove_01/ProFile.dat.
#include "fuzz/fuzz_files.h"
#include "fuzz/profile_check.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::clearScratch();
    fuzz::writeFile(fuzz::scratchDir() / "Wendagrove_01" / "ProFile.dat", data, size);
    fuzz::loadSaveLoad(fuzz::scratchDir(), 0);
    return 0;
}
