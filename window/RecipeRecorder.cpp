// SPDX-License-Identifier: MIT
#include "RecipeRecorder.h"

#include "Pattern.h"

#include <algorithm>

namespace vellaro {

void RecipeRecorder::reset()
{
    m_edits.clear();
    m_done = 0;
}

void RecipeRecorder::follow(std::uint64_t revision, const StepTable& before,
                            const StepTable& after, std::vector<std::string> lines)
{
    if (revision == 0) {
        m_done = 0;
        return;
    }
    const auto known = std::find_if(m_edits.begin(), m_edits.end(),
                                    [&](const Edit& edit) { return edit.revision == revision; });
    if (known != m_edits.end()) {
        m_done = static_cast<std::size_t>(known - m_edits.begin()) + 1;
        return;
    }
    m_edits.resize(m_done); // a new edit drops what could have been redone
    m_edits.push_back({revision, lines.empty() ? cellChanges(before, after) : std::move(lines)});
    m_done = m_edits.size();
}

std::string RecipeRecorder::text() const
{
    std::string text = "# Éditeur de motifs : les opérations faites depuis l'ouverture\n";
    for (std::size_t i = 0; i < m_done; ++i)
        for (const std::string& line : m_edits[i].lines)
            text += line + "\n";
    return text;
}

std::vector<std::string> RecipeRecorder::cellChanges(const StepTable& before,
                                                     const StepTable& after)
{
    // Step by step within a page, so each cell is set once the ones before it,
    // which a hold shows, are as they end.
    std::vector<std::string> lines;
    const Pattern start(before);
    for (int page = 0; page < kPages; ++page) {
        for (int step = 0; step < kSteps; ++step) {
            const std::uint8_t from = before[page][step];
            const std::uint8_t to = after[page][step];
            if (from == to)
                continue;
            const std::string place =
                " page=" + std::to_string(page) + " at=" + std::to_string(step) + " steps=1";
            if (to == kHoldMarker) {
                lines.push_back("hold" + place + " hold=on");
                continue;
            }
            if (from == kHoldMarker)
                lines.push_back("hold" + place + " hold=off");
            // All lines to 0, then the ones of the value to 1, in runs of lines.
            lines.push_back("set" + place + " lines=d0-d6 value=0");
            for (int line = 0; line < kSignalLines;) {
                if (!((to >> line) & 1)) {
                    ++line;
                    continue;
                }
                int last = line;
                while (last + 1 < kSignalLines && ((to >> (last + 1)) & 1))
                    ++last;
                lines.push_back("set" + place + " lines=d" + std::to_string(line) + "-d" +
                                std::to_string(last) + " value=1");
                line = last + 1;
            }
        }
    }
    return lines;
}

} // namespace vellaro
