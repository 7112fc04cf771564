// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Reading a Value Change Dump as analysers and simulators write it, forward
/// only and once: the declarations, then the value changes of the bits the
/// caller watches, mark by mark.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellaro {

class ByteSource;

/// A scope of the declarations, shared by the variables declared in it.
struct VcdScope {
    /// Its own name ("cpu").
    std::string name;
    /// Its name and the scopes around it, joined by dots ("top.cpu").
    std::string path;
};

/// A declared variable. Aliases (several names for one identifier code) share
/// their channel.
struct VcdVariable {
    /// The innermost scope around it; null at the top.
    std::shared_ptr<const VcdScope> scope;
    /// Its reference, without a range.
    std::string name;
    int width = 1;
    /// The declared range "[msb:lsb]" or "[index]", when there is one.
    std::optional<int> msb;
    std::optional<int> lsb;
    int channel = 0;
    /// False for reals, events and strings: they carry no lines.
    bool hasBits = true;
    std::uint64_t line = 0;

    /// "name" or "name[7:0]", as the dump declares it.
    std::string displayName() const;
    /// "top.cpu.name", its scopes and reference joined by dots.
    std::string path() const;
    /// The bit position (0 = least significant) of a declared index, or
    /// std::nullopt when the variable has no such index.
    std::optional<int> positionOf(int index) const;
    /// The declared index of a bit position.
    int indexOf(int position) const;
};

struct VcdError {
    /// The line it stands on, counted from 1; 0 when none applies.
    std::uint64_t line = 0;
    std::string message;
};

/// Where the value changes go. Only watched bits are told; every change is
/// still checked.
class VcdChanges {
public:
    virtual ~VcdChanges() = default;
    /// A mark later than every one before; the bits told after it belong to it.
    /// False stops the reading there.
    virtual bool mark(std::uint64_t time) = 0;
    /// Watched bit @p slot read anew: 0 or 1, or unknown (x, z, and the
    /// unknown levels of nine-valued logic), which reads as 0.
    virtual void bit(int slot, bool level, bool unknown) = 0;
    /// Called as each buffer of the dump is read, with the bytes read so far;
    /// false abandons the reading (see VcdReader::cancelled()).
    virtual bool proceed(std::uint64_t /*bytesRead*/) { return true; }
};

/// Reads one dump. Every call after an error returns false; error() tells it.
class VcdReader {
public:
    explicit VcdReader(ByteSource& source);
    ~VcdReader();
    VcdReader(const VcdReader&) = delete;
    VcdReader& operator=(const VcdReader&) = delete;

    /// Reads the declarations up to $enddefinitions.
    bool readDeclarations();
    const std::vector<VcdVariable>& variables() const { return m_variables; }
    /// The time unit of the marks, in femtoseconds.
    std::uint64_t timescale() const { return m_timescale; }

    /// Asks for bit @p position of @p channel to be told to readChanges(); the
    /// slot it will be told as (the same for the same bit). Before readChanges().
    int watch(int channel, int position);

    /// Stops telling @p slot, from now on; during readChanges() too, but not
    /// from within bit().
    void forget(int slot);

    /// Reads the changes to the end of the dump, or until @p changes stops it.
    bool readChanges(VcdChanges& changes);
    /// After readChanges(): it was stopped while something followed.
    bool stoppedBeforeEnd() const { return m_stoppedBeforeEnd; }
    /// After readChanges(): proceed() abandoned it (error() says so too).
    bool cancelled() const { return m_cancelled; }

    const VcdError& error() const { return m_error; }

private:
    class Buffer;
    struct Channel;
    struct Route;
    class CodeTable;

    bool fail(std::uint64_t line, std::string message);
    bool nextToken(std::string_view& token);
    bool wordsUntilEnd(std::string_view keyword, std::uint64_t line,
                       std::vector<std::string>& words);
    bool skipToEnd(std::string_view keyword, std::uint64_t line);
    bool declareVariable(const std::vector<std::string>& words, std::uint64_t line);
    bool closeDeclarations(std::uint64_t line);
    Route& routeOf(int channel);
    bool charge(std::size_t bytes, std::uint64_t line);
    bool applyValue(std::string_view value, std::string_view code, std::uint64_t line,
                    VcdChanges& changes);
    void tell(const Route& route, std::uint8_t level, VcdChanges& changes) const;
    [[gnu::cold, gnu::noinline]] bool refuseValue(std::string_view value, std::string_view code,
                                                  std::uint64_t line);
    bool readMark(std::string_view token, std::uint64_t line, VcdChanges& changes, bool& stop);

    std::unique_ptr<Buffer> m_buffer;
    std::unique_ptr<CodeTable> m_codes;
    std::vector<VcdVariable> m_variables;
    std::vector<Channel> m_channels;
    struct Watch {
        int position;
        int slot;
        int previous; ///< the channel's watch asked for before, or -1
    };
    /// Grouped by channel once readChanges() starts.
    std::vector<std::pair<int, Watch>> m_watches;
    std::vector<Watch> m_watchesByChannel;
    std::vector<int> m_channelOfSlot;
    std::vector<std::shared_ptr<const VcdScope>> m_openScopes;
    std::vector<std::uint64_t> m_openScopeLines;
    std::size_t m_charged = 0;
    std::uint64_t m_tokenLine = 1;
    std::uint64_t m_timescale = 1'000'000; ///< 1 ns when none is declared
    std::optional<std::uint64_t> m_time;
    VcdError m_error;
    bool m_failed = false;
    bool m_stoppedBeforeEnd = false;
    bool m_cancelled = false;
};

/// The longest line read; a longer one is refused as not a dump.
inline constexpr std::uint64_t kLongestVcdLine = 1u << 20;
/// The memory the declarations may take (names, scopes, codes); a dump that
/// declares more is refused rather than read.
inline constexpr std::size_t kVcdDeclarationBudget = 64u << 20;

/// @p text as a message may show it: valid UTF-8 kept, other bytes and
/// control characters as \xNN, cut with "…" past @p longest bytes.
std::string shownText(std::string_view text, std::size_t longest = 40);

} // namespace vellaro
