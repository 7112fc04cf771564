// SPDX-License-Identifier: MIT
// The whole conversion on any bytes: the image the job itself builds and
// writes is the image imagecheck reads from the same bytes (or neither has
// one), and decoding that image gives a sheet that converts back into it.

#include "FuzzCheck.h"
#include "ImageDecoder.h"
#include "LastFilePath.h"
#include "MemorySource.h"
#include "ScratchFolder.h"
#include "SheetImage.h"
#include "SilentListener.h"
#include "TLecture.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

using namespace vellaro;

std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string sheet(reinterpret_cast<const char*>(bytes), size);
    const std::filesystem::path folder = fuzz::scratchFolder();
    const std::filesystem::path imageFile = folder / "seq.BIN";
    std::filesystem::remove(imageFile);

    auto listener = std::make_shared<SilentListener>();
    LastFilePathBlock lastFile;
    JobSettings settings;
    settings.linePause = {};
    // The trace's thousands of records cost more than the rest of the job:
    // written for one input in sixteen.
    settings.tracePath = fuzz::oneInputIn(16, bytes, size) ? (folder / "debug.txt").string() : "";
    settings.lastFilePath = &lastFile;
    settings.openSheet = [&sheet](const std::string&) {
        return std::make_unique<MemorySource>(sheet);
    };
    // The job's body on this thread, as the converter runs it: a thread started
    // for each input, with its own entropy source for the temporary names,
    // took a third of the target's time.
    TLecture((folder / "seq.txt").string(), listener, std::move(settings)).runHere();
    FUZZ_CHECK(listener->outcome.has_value());
    const ConversionOutcome& outcome = *listener->outcome;

    MemorySource source(sheet);
    const std::optional<Image> image = imageOfSheet(source);
    FUZZ_CHECK(image.has_value() == outcome.imageWritten);
    if (!image)
        return 0;
    FUZZ_CHECK(outcome.dataprog == *image);
    FUZZ_CHECK(fileBytes(imageFile) == std::string(image->begin(), image->end()));

    // Decoding costs several conversions (and has a target of its own): one
    // input in 64, so that most of the time goes to the conversion itself.
    if (!fuzz::oneInputIn(64, bytes, size))
        return 0;
    const DecodedSheet decoded = decodeImage(*image);
    FUZZ_CHECK(decoded.unproducible.empty()); // every sheet's image has a sheet
    MemorySource decodedSource(decoded.text);
    FUZZ_CHECK(imageOfSheet(decodedSource) == image);
    return 0;
}
