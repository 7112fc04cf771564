#include "Options.h"

#include <algorithm>
#include <iterator>

#include "CaptureImport.h"

namespace vellaro::cli {
namespace {

using Mode = Options::Mode;

struct ModeOption {
    const char* name;
    Mode mode;
};

constexpr ModeOption kModes[] = {
    {"--help", Mode::Help},       {"--version", Mode::Version}, {"--check", Mode::Check},
    {"--compare", Mode::Compare}, {"--decode", Mode::Decode},   {"--from-vcd", Mode::FromVcd},
};

struct FlagOption {
    const char* name;
    bool Options::*flag;
};

/// Flags that add an output beside each image of a conversion.
constexpr FlagOption kOutputFlags[] = {
    {"--ihex", &Options::intelHex},
    {"--srec", &Options::sRecord},
};

/// Flags that add an output beside an image, converted or decoded.
constexpr FlagOption kSignalFlags[] = {
    {"--vcd", &Options::vcd},
    {"--svg", &Options::svg},
};

constexpr const char* kStepTime = "--step-time";
/// The value of "--name VALUE" or "--name=VALUE" at @p i (moved past it);
/// std::nullopt when @p argument is not that option.
std::optional<std::string> optionValue(const std::vector<std::string>& arguments, std::size_t& i,
                                       const std::string& name, bool& missing)
{
    const std::string& argument = arguments[i];
    missing = false;
    if (argument == name) {
        if (i + 1 == arguments.size()) {
            missing = true;
            return std::string();
        }
        return arguments[++i];
    }
    if (argument.starts_with(name + "="))
        return argument.substr(name.size() + 1);
    return std::nullopt;
}

/// An option that takes a value, with its line in --help.
struct ValueOption {
    const char* name;
    const char* value;
    const char* help;
};

constexpr ValueOption kDumpFormat = {
    "--dump-format", "FORME",
    "lire DUMP ou IMAGE comme bin (binaire), ihex (Intel HEX), srec (S-records) ou text "
    "(l'une des deux formes texte, selon le premier enregistrement) ; sans elle, "
    "l'extension du nom décide (.hex .ihx .ihex .mcs, .s19 .s28 .s37 .srec .mot, "
    ".bin .rom .img), puis le contenu"};

constexpr ValueOption kStart = {
    "--start", "INSTANT",
    "avec --from-vcd, l'instant du pas 0 dans la capture, comme 0 ou 20us ; par défaut son "
    "premier instant"};

constexpr ValueOption kMap = {
    "--map", "CORRESP",
    "avec --from-vcd, quel signal mène quelle ligne, comme D3=0.d0,bus[3:0]=1.d0-d3 (PAGE.LIGNES : "
    "pages 0 à 15, lignes d0 à d6 ou hold) ; par défaut une capture écrite avec --vcd revient par "
    "les noms, toute autre remplit d0 à d6 de la page 0, puis de la page 1, … dans l'ordre de "
    "déclaration"};

struct DumpFormatValue {
    const char* name;
    DumpFormatChoice choice;
};

constexpr DumpFormatValue kDumpFormatValues[] = {
    {"bin", DumpFormatChoice::Binary},
    {"ihex", DumpFormatChoice::IntelHex},
    {"srec", DumpFormatChoice::SRecord},
    {"text", DumpFormatChoice::Text},
};

ParsedOptions refuse(std::string error)
{
    return {std::nullopt, std::move(error)};
}

/// Checks that the files suit the mode, once every argument is read.
ParsedOptions validated(Options options, bool anyOutputFlag, bool stepTimeGiven)
{
    const bool fromVcd = options.mode == Mode::FromVcd;
    if (stepTimeGiven && !options.vcd && !fromVcd)
        return refuse("--step-time goes with --vcd or --from-vcd");
    if ((options.start || !options.map.empty()) && !fromVcd)
        return refuse("--start et --map vont avec --from-vcd");
    if (options.dumpFormat != DumpFormatChoice::Guess && options.mode != Mode::Compare &&
        options.mode != Mode::Decode)
        return refuse("--dump-format ne va qu'avec --compare ou --decode");
    const bool anySignalFlag = options.vcd || options.svg;
    const std::size_t count = options.files.size();
    switch (options.mode) {
    case Mode::Help:
    case Mode::Version:
        return {std::move(options), {}};
    case Mode::Convert:
        if (count == 0)
            return refuse("no sheet given");
        return {std::move(options), {}};
    case Mode::Check:
        if (count == 0)
            return refuse("--check needs at least one SHEET");
        break;
    case Mode::Compare:
        if (count != 2)
            return refuse("--compare needs a SHEET and a DUMP");
        break;
    case Mode::Decode:
        if (count != 1)
            return refuse("--decode needs one IMAGE");
        if (anyOutputFlag)
            return refuse("--ihex and --srec go with a conversion only");
        return {std::move(options), {}};
    case Mode::FromVcd:
        if (count != 1)
            return refuse("--from-vcd demande une CAPTURE");
        break;
    }
    if (anyOutputFlag)
        return refuse("--ihex and --srec go with a conversion only");
    if (anySignalFlag)
        return refuse("--vcd and --svg go with a conversion or --decode only");
    return {std::move(options), {}};
}

} // namespace

ParsedOptions parseOptions(const std::vector<std::string>& arguments)
{
    Options options;
    bool modeGiven = false;
    bool anyOutputFlag = false;
    bool stepTimeGiven = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-') {
            options.files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == kStepTime || argument.starts_with(std::string(kStepTime) + "=")) {
            std::string value;
            if (argument == kStepTime) {
                if (i + 1 == arguments.size())
                    return refuse("--step-time needs a DURATION, such as 250ns");
                value = arguments[++i];
            } else {
                value = argument.substr(std::string(kStepTime).size() + 1);
            }
            const std::optional<StepTime> stepTime = parseStepTime(value);
            if (!stepTime)
                return refuse("--step-time: '" + value +
                              "' is not a duration such as 250ns, 1us or 2.5ms (s, ms, us, ns, "
                              "ps, fs)");
            options.stepTime = *stepTime;
            stepTimeGiven = true;
            options.stepTimeGiven = true;
            continue;
        }
        bool missing = false;
        if (const std::optional<std::string> value = optionValue(arguments, i, kStart.name, missing)) {
            if (missing)
                return refuse("--start demande une DURÉE, comme 0 ou 20us");
            options.start = parseStartTime(*value);
            if (!options.start)
                return refuse("--start : « " + *value +
                              " » n'est pas un instant comme 0, 20us ou 1.5ms (s, ms, us, ns, ps, fs)");
            continue;
        }
        if (const std::optional<std::string> value = optionValue(arguments, i, kMap.name, missing)) {
            if (missing || value->empty())
                return refuse("--map demande SIGNAL=PAGE.LIGNES, comme D3=0.d0,bus[3:0]=1.d0-d3");
            options.map = *value;
            continue;
        }
        if (argument == kDumpFormat.name ||
            argument.starts_with(std::string(kDumpFormat.name) + "=")) {
            std::string value;
            if (argument == kDumpFormat.name) {
                if (i + 1 == arguments.size())
                    return refuse("--dump-format attend bin, ihex, srec ou text");
                value = arguments[++i];
            } else {
                value = argument.substr(std::string(kDumpFormat.name).size() + 1);
            }
            const auto* found =
                std::find_if(std::begin(kDumpFormatValues), std::end(kDumpFormatValues),
                             [&](const DumpFormatValue& known) { return value == known.name; });
            if (found == std::end(kDumpFormatValues))
                return refuse("--dump-format : « " + value +
                              " » n'est pas bin, ihex, srec ou text");
            options.dumpFormat = found->choice;
            continue;
        }
        bool known = false;
        for (const ModeOption& mode : kModes) {
            if (argument != mode.name)
                continue;
            known = true;
            if (mode.mode == Mode::Help || mode.mode == Mode::Version) {
                Options only;
                only.mode = mode.mode;
                return {std::move(only), {}};
            }
            if (modeGiven && options.mode != mode.mode)
                return refuse("only one of --check, --compare, --decode and --from-vcd at a time");
            options.mode = mode.mode;
            modeGiven = true;
        }
        for (const FlagOption& flag : kOutputFlags) {
            if (argument == flag.name) {
                known = true;
                options.*flag.flag = true;
                anyOutputFlag = true;
            }
        }
        for (const FlagOption& flag : kSignalFlags) {
            if (argument == flag.name) {
                known = true;
                options.*flag.flag = true;
            }
        }
        if (!known)
            return refuse("unknown option '" + argument + "'");
    }
    return validated(std::move(options), anyOutputFlag, stepTimeGiven);
}

} // namespace vellaro::cli
