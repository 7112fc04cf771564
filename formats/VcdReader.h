// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Reading a Value Change Dump as analysers and simulators write it, forward
/// only: the declarations, then the value changes sampled at given times.

#include "ByteReader.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vellaro {

class ByteSource;

/// A declared variable. Aliases (several names for one identifier code) share
/// their channel.
struct VcdVariable {
    /// The scopes around it, outermost first.
    std::vector<std::string> scopes;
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

    struct Times {
        std::optional<std::uint64_t> first; ///< in marks
        std::optional<std::uint64_t> last;
        /// The smallest interval between two successive different marks.
        std::optional<std::uint64_t> shortest;
    };
    /// Reads every value change to the end, checking it; the marks seen.
    bool scanTimes(Times& times);

    /// What sampling found besides the values.
    struct Sampling {
        /// Samples taken before the dump ended; the rest come after its last mark.
        int taken = 0;
        /// A value changes after the last sample.
        bool continues = false;
    };
    /// Calls @p sample(k) for k = 0 to @p count - 1 with the values at time
    /// @p start + k × @p step (femtoseconds), as bit() reads them; samples past
    /// the dump's last mark are not taken. Stops reading once the last sample
    /// is taken and a later change is seen.
    bool sample(std::uint64_t start, std::uint64_t step, int count,
                const std::function<void(int)>& sample, Sampling& sampling);

    /// The value of bit @p position of @p channel now; x and z read as 0.
    bool bit(int channel, int position) const;
    /// The line of the first x or z read for @p channel, when there was one.
    std::optional<std::uint64_t> firstUnknown(int channel) const;

    const VcdError& error() const { return m_error; }

    /// Goes back to the first byte, to read the dump once more from its declarations.
    bool rewind();

private:
    struct Channel {
        int width = 1;
        std::vector<std::uint8_t> bits; ///< by position, 0 = least significant
        std::optional<std::uint64_t> firstUnknown;
    };
    enum class Step { Time, Change, End, Failed };

    bool fail(std::uint64_t line, std::string message);
    bool nextToken();
    bool skipToEnd(const std::string& keyword, std::uint64_t line);
    bool readUntilEnd(const std::string& keyword, std::uint64_t line,
                      std::vector<std::string>& words);
    bool declareVariable(const std::vector<std::string>& words, std::uint64_t line);
    Step nextChange(std::uint64_t& time);
    bool applyValue(const std::string& value, const std::string& code, std::uint64_t line);

    ByteReader m_bytes;
    std::string m_token;
    std::uint64_t m_tokenLine = 0;
    std::uint64_t m_line = 1;
    std::uint64_t m_lineLength = 0;
    std::vector<VcdVariable> m_variables;
    std::vector<Channel> m_channels;
    std::unordered_map<std::string, int> m_codes;
    std::uint64_t m_timescale = 1'000'000; ///< 1 ns when none is declared
    std::optional<std::uint64_t> m_time;
    VcdError m_error;
    bool m_failed = false;
};

/// The longest line read; a longer one is refused as not a dump.
inline constexpr std::uint64_t kLongestVcdLine = 1u << 20;

} // namespace vellaro
