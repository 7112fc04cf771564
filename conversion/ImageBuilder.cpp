// SPDX-License-Identifier: MIT
#include "ImageBuilder.h"

#include "DebugTrace.h"

namespace vellaro {

void buildImage(const StepTable& data, Image& dataprog, DebugTrace& trace)
{
    for (int page = 0; page < kPages; ++page) {
        trace.pageRecord(page);
        for (int step = 0; step < kSteps; ++step) {
            // Each of the twelve index bits goes to its own address bit, so no two cells share a
            // byte: page 0, step 1 lands on address 4.
            const int address = cible(page, step);
            dataprog[address] = EncodeStep(data, page, step);
            trace.imageByteRecord(address, dataprog[address]);
        }
    }
}

} // namespace vellaro
