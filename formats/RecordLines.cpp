// SPDX-License-Identifier: MIT
#include "RecordLines.h"

#include "HexDigit.h"
#include "platform/FileIO.h"

#include <cstdio>
#include <iterator>

namespace vellaro {

// Reads text dumps line by line and gathers their bytes into an image. Input bytes pass through
// get, which turns CR and CR LF into a single '\n' by holding one byte back, so the line methods
// see one kind of line end and share one line count. A reader calls next until it gives something
// other than Line, decodes the text with hexBytes and passes the bytes to DumpBuilder::put. The
// builder tracks which image addresses were given, and its finish refuses an image with a gap.
int RecordLines::get()
{
    int c;
    if (m_hasPending) {
        m_hasPending = false;
        c = m_pending;
    } else {
        c = m_bytes.get();
    }
    if (c == '\r') {
        const int after = m_bytes.get();
        if (after != '\n') {
            m_pending = after;
            m_hasPending = true;
        }
        return '\n';
    }
    return c;
}

bool RecordLines::skipLine(int c)
{
    while (c >= 0 && c != '\n')
        c = get();
    return c != ByteReader::kError;
}

RecordLines::Result RecordLines::next(std::string& line)
{
    line.clear();
    for (;;) {
        int c = get();
        bool notRecord = false;
        if (!m_started) {
            m_started = true;
            // The byte-order mark some editors put before the first line.
            if (c == 0xEF) {
                // After a broken byte-order mark, o is the last byte taken, and notRecord keeps
                // the line from being read as a record or an empty line even if that byte is the
                // form's mark or a line end.
                const int b = get();
                const int o = b == 0xBB ? get() : b;
                notRecord = b != 0xBB || o != 0xBF;
                c = notRecord ? o : get();
            }
        }
        if (c == ByteReader::kEnd)
            return Result::End;
        if (c == ByteReader::kError)
            return Result::Error;
        // Counted only once a byte is there, so the end of the file does not add a line.
        ++m_lineNumber;
        if (c == '\n' && !notRecord)
            continue; // an empty line, passed over without a word
        if (notRecord || c != static_cast<unsigned char>(m_mark)) {
            if (m_firstPassedOver == 0)
                m_firstPassedOver = m_lineNumber;
            if (!skipLine(c))
                return Result::Error;
            continue;
        }
        // The mark stays in line as its first character. Input that stops without a line end still
        // gives its last record.
        for (; c >= 0 && c != '\n'; c = get()) {
            if (line.size() == kMaxLine)
                return Result::TooLong;
            line.push_back(static_cast<char>(c));
        }
        return c == ByteReader::kError ? Result::Error : Result::Line;
    }
}

std::optional<std::uint64_t> RecordLines::firstLineHoldingSomething()
{
    for (;;) {
        const int c = get();
        if (c == ByteReader::kEnd)
            return 0;
        if (c == ByteReader::kError)
            return std::nullopt;
        ++m_lineNumber;
        if (c != '\n')
            return m_lineNumber;
    }
}

DumpResult RecordLines::failure(Result result) const
{
    DumpResult failed =
        result == Result::TooLong
            ? DumpResult::failure(m_lineNumber, std::string("enregistrement ") + m_form +
                                                    " invalide : ligne trop longue")
            : DumpResult::failure(m_lineNumber, "erreur de lecture du fichier");
    addNotes(failed);
    return failed;
}

void RecordLines::addNotes(DumpResult& result) const
{
    if (m_firstPassedOver != 0)
        result.notes.push_back(
            {m_firstPassedOver, std::string("ligne ignorée : ce n'est pas un enregistrement ") +
                                    m_form + " (toute ligne qui n'en est pas un est ignorée)"});
}

std::optional<std::vector<std::uint8_t>> hexBytes(const std::string& text, std::size_t offset)
{
    // Testing for an even number of digits first makes text[i + 1] valid in the loop.
    if (offset > text.size() || (text.size() - offset) % 2 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve((text.size() - offset) / 2);
    for (std::size_t i = offset; i < text.size(); i += 2) {
        const int high = hexDigitValue(text[i]);
        const int low = hexDigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return bytes;
}

bool DumpBuilder::put(std::uint64_t address, std::uint8_t byte)
{
    if (address >= m_dump.extent)
        m_dump.extent = address + 1;
    if (address >= kImageSize)
        return putBeyond(address, byte);
    const auto index = static_cast<std::size_t>(address);
    if (m_given[index] && m_dump.bytes[index] != byte)
        return false;
    m_given[index] = true;
    m_dump.bytes[index] = byte;
    return true;
}

bool DumpBuilder::putBeyond(std::uint64_t address, std::uint8_t byte)
{
    // upper_bound gives the first run starting after address, so the run before it is the only one
    // that can hold the address or end at it. With runs at 0x2000 (16 bytes) and 0x3000, address
    // 0x2010 finds the first and equals its end.
    auto next = m_beyond.upper_bound(address);
    if (next != m_beyond.begin()) {
        const auto run = std::prev(next);
        const std::uint64_t end = run->first + run->second.length;
        if (address < end)
            return m_beyondBytes[run->second.offset + (address - run->first)] == byte;
        // The run that ends here and was the last one stored grows in place.
        if (address == end && run->second.offset + run->second.length == m_beyondBytes.size()) {
            ++run->second.length;
            m_beyondBytes.push_back(byte);
            return true;
        }
    }
    // A run that is no longer last in m_beyondBytes cannot grow, since other bytes follow it
    // there. A new run starts instead, even when the addresses touch.
    m_beyond.emplace_hint(next, address, Run{1, m_beyondBytes.size()});
    m_beyondBytes.push_back(byte);
    return true;
}

DumpResult DumpBuilder::finish() const
{
    if (!m_given.all()) {
        std::size_t missing = 0;
        while (m_given[missing])
            ++missing;
        return DumpResult::failure(0, "le fichier ne donne que " + std::to_string(m_given.count()) +
                                          " des 4096 octets de l'image : l'adresse " +
                                          hexAddress(missing) + " manque");
    }
    DumpResult result;
    result.dump = m_dump;
    return result;
}

DumpNote missingEndRecordNote(const std::string& endRecords)
{
    return {0, "pas d'enregistrement de fin (" + endRecords +
                   ") : le fichier est peut-être incomplet"};
}

std::string conflictMessage(std::uint64_t address)
{
    return "l'adresse " + hexAddress(address) + " reçoit deux valeurs différentes";
}

// Writes at least four digits: 0x2A becomes 0x002A, and larger addresses take as many as they
// need. The longest has 18 characters, which fits the buffer with its terminator.
std::string hexAddress(std::uint64_t address)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%04llX", static_cast<unsigned long long>(address));
    return text;
}

} // namespace vellaro
