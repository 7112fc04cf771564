// SPDX-License-Identifier: MIT
// A long path cut in its middle to fit a width, its start and its name kept.

#include "MiddleCut.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vellaro {
namespace {

/// Six pixels a character, whatever its bytes.
double sixPerCharacter(const std::string& text)
{
    return 6.0 * static_cast<double>(std::count_if(
                     text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

TEST(MiddleCut, KeepsTheStartAndTheEndOfWhatDoesNotFit)
{
    const struct {
        const char* text;
        double width;
        const char* cut;
    } cases[] = {
        {"C:\\feuilles\\seq.txt", 120, "C:\\feuilles\\seq.txt"}, // 20 characters fit
        {"C:\\feuilles\\seq.txt", 60, "C:\\fe….txt"},             // 9 kept and "…"
        {"C:\\dossier\\séquence.txt", 72, "C:\\dos…e.txt"},       // "é" counts once
        {"Z:\\é\\é\\é\\éé.txt", 30, "Z:…xt"},
        {"abc", 6, "…"},
        {"abc", 0, "…"},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        const std::string cut = cutInTheMiddle(c.text, c.width, sixPerCharacter);
        EXPECT_EQ(cut, c.cut) << c.text;
    }
}

TEST(MiddleCut, ALongFolderFitsAndNeverSplitsACharacter)
{
    std::string path = "Z:\\";
    for (int i = 0; i < 40; ++i)
        path += "dossier-é\\";
    path += "séquence.txt";
    const std::string cut = cutInTheMiddle(path, 600, sixPerCharacter);
    EXPECT_LE(sixPerCharacter(cut), 600);
    EXPECT_GE(sixPerCharacter(cut), 594) << "as much kept as fits";
    EXPECT_EQ(cut.substr(0, 3), "Z:\\");
    EXPECT_EQ(cut.substr(cut.size() - 13), "séquence.txt");
    // Every byte sequence whole: the cut is valid UTF-8 with one "…".
    EXPECT_EQ(cut.find("\xE2\x80\xA6"), cut.rfind("\xE2\x80\xA6"));
    for (std::size_t i = 0; i < cut.size(); ++i) {
        if ((static_cast<unsigned char>(cut[i]) & 0xE0) == 0xC0) {
            EXPECT_EQ(static_cast<unsigned char>(cut[i + 1]) & 0xC0, 0x80) << i;
        }
    }
}

} // namespace
} // namespace vellaro
