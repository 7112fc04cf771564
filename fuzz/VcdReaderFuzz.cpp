// SPDX-License-Identifier: MIT
// The capture reader on any bytes: a capture or a refusal that says why; and
// the signals we write for any image come back to that image.

#include "CaptureImport.h"
#include "FuzzCheck.h"
#include "MemorySource.h"
#include "VcdWriter.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    using namespace vellaro;
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    MemorySource source(text);
    const CaptureResult result = importCapture(source, {});
    FUZZ_CHECK(result.capture.has_value() == result.error.message.empty());

    // Sampled at fixed times, read once only: a second import, one input in four.
    if (!fuzz::oneInputIn(4, bytes, size))
        return 0;
    CaptureSettings fixed;
    fixed.start = 0;
    fixed.stepTime = 1'000'000;
    MemorySource again(text);
    const CaptureResult sampled = importCapture(again, fixed);
    FUZZ_CHECK(sampled.capture.has_value() == sampled.error.message.empty());

    // Writing and reading a whole image is slow beside a parse: one input in
    // sixteen (of those four), so that most of the time goes to hostile captures.
    if (!fuzz::oneInputIn(64, bytes, size))
        return 0;
    Image image{};
    std::copy_n(bytes, std::min(size, image.size()), image.begin());
    const std::string vcd = imageVcd(image, StepTime{1'000'000'000});
    MemorySource ours(vcd);
    const CaptureResult back = importCapture(ours, {});
    FUZZ_CHECK(back.capture && back.capture->image == image);
    return 0;
}
