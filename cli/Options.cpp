// SPDX-License-Identifier: MIT
#include "Options.h"

#include "Commands.h"
#include "ConsoleText.h"

#include "CaptureImport.h"
#include "FileFormats.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace vellaro::cli {
namespace {

using Mode = Options::Mode;

/// What an option does once recognised.
enum class Kind {
    Mode,  ///< chooses the command
    Flag,  ///< sets a flag; which commands it suits is checked once all are read
    Value, ///< takes a value
};

/// Reads an option's value into @p options; the usage error when it is refused.
using ValueReader = std::string (*)(Options& options, const std::string& value);

/// A set of commands, one bit a mode.
using Modes = unsigned;
constexpr Modes modeBit(Mode mode)
{
    // Modes are combined with | and tested with &, so the numeric value of a mode has to stay
    // below the number of bits in an unsigned.
    return 1u << static_cast<unsigned>(mode);
}
// Only the modes that some flag or value suits have a name here; --check and --generate accept
// none of them.
constexpr Modes kConvert = modeBit(Mode::Convert);
constexpr Modes kDecode = modeBit(Mode::Decode);
constexpr Modes kCompare = modeBit(Mode::Compare);
constexpr Modes kFromVcd = modeBit(Mode::FromVcd);

/// One option of the command line, declared once: how it is parsed, which
/// commands it suits, and what --help and its usage lines say.
struct OptionSpec {
    // Null only in kConvertMode, which stays out of kOptionTable, so findOption() can compare
    // every name it meets without a test.
    const char* name = nullptr;
    const char* alias = nullptr;     ///< a short spelling, or nullptr
    const char* valueName = nullptr; ///< for Kind::Value, as --help shows it
    Kind kind = Kind::Flag;
    Mode mode = Mode::Convert;       ///< for Kind::Mode
    // A pointer to the member of Options to set, so parsing and given() treat all flags with the
    // same code.
    bool Options::*flag = nullptr;   ///< for Kind::Flag
    ValueReader readValue = nullptr; ///< for Kind::Value
    /// For Kind::Mode: its files as the usage line names them, how many it
    /// takes, and what is said when they are not as many.
    const char* operands = nullptr;
    // Both bounds are inclusive. Help and version leave them at 0, since they return before files
    // are counted.
    std::size_t fewestFiles = 0;
    std::size_t mostFiles = 0;
    const char* wrongFileCount = nullptr;
    /// For Kind::Flag and Kind::Value: the commands it suits, the option it
    /// goes with where that one suits the command too, and what is said when
    /// it is given where it does not suit.
    Modes suits = 0;
    // The exact name of another entry, such as "--vcd"; it also nests this option inside that
    // one's group in the usage lines.
    const char* within = nullptr;
    const char* misuse = nullptr;
    const char* help = nullptr;          ///< French, one paragraph; --help wraps it
    // When set, helpText() calls it and ignores help, which can then stay null.
    std::string (*describe)() = nullptr; ///< the help, where it is made from other tables
};

// The largest value of the type, so no count of files can exceed it.
constexpr std::size_t kAnyCount = static_cast<std::size_t>(-1);

/// The command without an option of its own: converting sheets.
constexpr OptionSpec kConvertMode = {.kind = Kind::Mode,
                                     .mode = Mode::Convert,
                                     .operands = "FEUILLE...",
                                     .fewestFiles = 1,
                                     .mostFiles = kAnyCount,
                                     .wrongFileCount = "aucune FEUILLE donnée"};

// Changes the options only once the value is accepted. stepTimeGiven records that the user chose a
// step, which the value alone could not tell from a default.
std::string readStepTime(Options& options, const std::string& value)
{
    const std::optional<StepTime> stepTime = parseStepTime(value);
    if (!stepTime)
        return "--step-time : " + quotedShort(value) + " n'est pas une durée de 1 fs à 5 h, " +
               "telle que 250ns, 1us, 2.5ms ou 1h (unités h, min, s, ms, us, ns, ps, fs)";
    options.stepTime = *stepTime;
    options.stepTimeGiven = true;
    return {};
}

// A refused value leaves options.start empty, which does no harm because parseOptions() gives up
// on the first error.
std::string readStart(Options& options, const std::string& value)
{
    options.start = parseStartTime(value);
    if (!options.start)
        return "--start : " + quotedShort(value) +
               " n'est pas un instant comme 0, 20us ou 1.5ms (s, ms, us, ns, ps, fs)";
    return {};
}

// Only an empty value is refused here. The mapping is kept as text, and runFromVcd() reports what
// the import refuses in it.
std::string readMap(Options& options, const std::string& value)
{
    if (value.empty())
        return "--map demande SIGNAL=PAGE.LIGNES, comme D3=0.d0,bus[3:0]=1.d0-d3";
    options.map = value;
    return {};
}

// The accepted words and the list shown on refusal both come from outside this table, so a new
// form needs no change here.
std::string readDumpFormat(Options& options, const std::string& value)
{
    const std::optional<DumpFormatChoice> choice = dumpFormatChoiceOfWord(value);
    if (!choice)
        return "--dump-format : " + quotedShort(value) + " n'est pas " + dumpFormatWords();
    options.dumpFormat = *choice;
    return {};
}

/// --dump-format's help, from the table of forms.
std::string dumpFormatHelp()
{
    std::string words;
    std::string extensions;
    const std::span<const FileFormat> formats = fileFormats();
    // Builds two lists in step, the words with their names and the extensions, both in the order
    // of the format table.
    for (std::size_t i = 0; i < formats.size(); ++i) {
        const char* separator = i == 0 ? "" : ", ";
        words += separator + std::string(formats[i].word) + " (" + formats[i].name + ")";
        extensions += separator + extensionList(formats[i]);
    }
    return "lit LECTURE ou IMAGE comme " + words +
           " ou text (l'une des deux formes texte, selon le premier enregistrement) ; sans "
           "elle, l'extension du nom décide (" +
           extensions + "), puis le contenu";
}

// The order matters: --help and the usage lines follow it, and when several options are misused,
// validated() reports the first one found here, not the first one typed. A new option needs only
// an entry here, plus a member of Options and, for a value, a reader.
constexpr OptionSpec kOptionTable[] = {
    {.name = "--ihex",
     .kind = Kind::Flag,
     .flag = &Options::intelHex,
     .suits = kConvert,
     .misuse = "--ihex et --srec ne vont qu'avec une conversion",
     .help = "écrit aussi l'image en Intel HEX à côté du .BIN (.hex)"},
    {.name = "--srec",
     .kind = Kind::Flag,
     .flag = &Options::sRecord,
     .suits = kConvert,
     .misuse = "--ihex et --srec ne vont qu'avec une conversion",
     .help = "écrit aussi l'image en S-records Motorola à côté du .BIN (.s19)"},
    {.name = "--vcd",
     .kind = Kind::Flag,
     .flag = &Options::vcd,
     .suits = kConvert | kDecode,
     .misuse = "--vcd et --svg ne vont qu'avec une conversion ou --decode",
     .help = "écrit aussi les signaux à côté du .BIN (.vcd, Value Change Dump) : "
             "une portée par page, page0 à page15, chacune avec les fils d0 à d6 "
             "et hold (bit 7) ; le pas k au temps k fois la durée d'un pas"},
    {.name = "--step-time",
     .valueName = "DURÉE",
     .kind = Kind::Value,
     .readValue = &readStepTime,
     .suits = kConvert | kDecode | kFromVcd,
     .within = "--vcd",
     .misuse = "--step-time va avec --vcd ou --from-vcd",
     .help = "la durée d'un pas dans le .vcd, ou dans la capture de --from-vcd, de 1 fs à 5 h "
             "(1us par défaut pour le .vcd), "
             "telle que 250ns, 2.5ms ou 1h (unités h, min, s, ms, us, ns, ps, fs) ; "
             "au-delà de 72 s, un nombre entier de picosecondes"},
    {.name = "--svg",
     .kind = Kind::Flag,
     .flag = &Options::svg,
     .suits = kConvert | kDecode,
     .misuse = "--vcd et --svg ne vont qu'avec une conversion ou --decode",
     .help = "écrit aussi le chronogramme des 16 pages à côté du .BIN (.svg)"},
    {.name = "--check",
     .kind = Kind::Mode,
     .mode = Mode::Check,
     .operands = "FEUILLE...",
     .fewestFiles = 1,
     .mostFiles = kAnyCount,
     .wrongFileCount = "--check demande au moins une FEUILLE",
     .help = "écrit seulement les avertissements de chaque FEUILLE ; n'écrit ni "
             "image ni trace"},
    {.name = "--compare",
     .kind = Kind::Mode,
     .mode = Mode::Compare,
     .operands = "FEUILLE LECTURE",
     .fewestFiles = 2,
     .mostFiles = 2,
     .wrongFileCount = "--compare demande une FEUILLE et une LECTURE",
     .help = "vérifie une puce relue : LECTURE est une copie binaire (ses 4096 "
             "premiers octets), de l'Intel HEX ou des S-records (voir --dump-format) ; écrit "
             "chaque case qui diffère de l'image de FEUILLE, avec sa "
             "page, son pas, son adresse, les deux octets et les bits qui diffèrent"},
    {.name = "--decode",
     .kind = Kind::Mode,
     .mode = Mode::Decode,
     .operands = "IMAGE",
     .fewestFiles = 1,
     .mostFiles = 1,
     .wrongFileCount = "--decode demande une IMAGE",
     .help = "écrit sur la sortie standard la feuille la plus proche d'IMAGE "
             "(binaire, Intel HEX ou S-records), qui se convertit en IMAGE quand une "
             "feuille la donne ; avec --vcd ou --svg, leurs fichiers vont à côté "
             "d'IMAGE (son extension remplacée)"},
    {.name = "--dump-format",
     .valueName = "FORME",
     .kind = Kind::Value,
     .readValue = &readDumpFormat,
     .suits = kCompare | kDecode,
     .misuse = "--dump-format ne va qu'avec --compare ou --decode",
     .describe = &dumpFormatHelp},
    {.name = "--from-vcd",
     .kind = Kind::Mode,
     .mode = Mode::FromVcd,
     .operands = "CAPTURE",
     .fewestFiles = 1,
     .mostFiles = 1,
     .wrongFileCount = "--from-vcd demande une CAPTURE",
     .help =
         "écrit sur la sortie standard la feuille la plus proche de ce que CAPTURE (un Value "
         "Change Dump) enregistre : le pas k est le niveau de chaque signal au début plus k durées "
         "de pas (par défaut, une capture qui a une horloge est lue une demi-période après chacun "
         "de ses fronts montants, depuis le premier après la fin d'un reset, toute autre depuis "
         "son premier instant au plus court intervalle entre deux instants) ; son dernier instant "
         "la termine ; 256 pas, x et z lus comme 0"},
    {.name = "--start",
     .valueName = "INSTANT",
     .kind = Kind::Value,
     .readValue = &readStart,
     .suits = kFromVcd,
     .misuse = "--start et --map vont avec --from-vcd",
     .help =
         "avec --from-vcd, l'instant du pas 0 dans la capture, comme 0 ou 20us ; par défaut son "
         "premier instant, ou une demi-période après le premier front montant de son horloge"},
    {.name = "--map",
     .valueName = "CORRESP",
     .kind = Kind::Value,
     .readValue = &readMap,
     .suits = kFromVcd,
     .misuse = "--start et --map vont avec --from-vcd",
     .help =
         "avec --from-vcd, quel signal mène quelle ligne, comme D3=0.d0,bus[3:0]=1.d0-d3 "
         "(PAGE.LIGNES : pages 0 à 15, lignes d0 à d6 ou hold) ; par défaut une capture écrite "
         "avec "
         "--vcd revient par les noms, toute autre remplit d0 à d6 de la page 0, puis de la page 1, "
         "… dans l'ordre de déclaration"},
    {.name = "--generate",
     .kind = Kind::Mode,
     .mode = Mode::Generate,
     .operands = "RECETTE [FEUILLE]",
     .fewestFiles = 1,
     .mostFiles = 2,
     .wrongFileCount = "--generate demande une RECETTE et au plus une FEUILLE",
     .help = "écrit sur la sortie standard la feuille que donne RECETTE (une opération par "
             "ligne : NOM clé=valeur …, voir le README) appliquée à FEUILLE, ou à un motif vide ; "
             "les avertissements de cette feuille sur la sortie d'erreur ; une recette fausse "
             "est une erreur qui nomme sa ligne et sa colonne, et rien n'est écrit"},
    {.name = "--help",
     .alias = "-h",
     .kind = Kind::Mode,
     .mode = Mode::Help,
     .help = "affiche cette aide"},
    {.name = "--version", .kind = Kind::Mode, .mode = Mode::Version, .help = "affiche la version"},
};

// Printed as it stands, without wrapping, so each line has to be kept within the width by hand.
// The leading newline sets it apart from the usage lines.
constexpr const char* kDescription =
    "\n"
    "Convertit chaque FEUILLE en une image de 4096 octets posée à côté d'elle\n"
    "(FEUILLE, son extension remplacée par .BIN) et écrit la trace debug.txt dans\n"
    "le dossier courant. Ce que la feuille dit sans doute sans le vouloir (texte lu\n"
    "comme 0, nombre hors de 0 à 255, ligne coupée à 255 caractères, maintien après\n"
    "un maintien...) est écrit sur la sortie d'erreur sous la forme\n"
    "FEUILLE:LIGNE:COLONNE: warning: MESSAGE [CODE] ; cela ne change jamais l'image.\n"
    "\n"
    "Options :\n";

// "--" has no entry in kOptionTable because parseOptions() handles it itself, so helpText() adds
// its row separately.
constexpr const char* kEndOfOptionsHelp =
    "fin des options : chaque argument suivant est un fichier";

constexpr const char* kExitStatus =
    "\n"
    "Code de sortie : 0 en cas de succès (converti, identique, décodé exactement, et\n"
    "pour --check aucun avertissement ; un avertissement ne fait jamais échouer une\n"
    "conversion) ; 1 quand une conversion a échoué, que --check a trouvé quelque\n"
    "chose ou n'a pas pu ouvrir une feuille, qu'une case diffère, qu'aucune feuille\n"
    "ne donne l'image décodée ou qu'un .vcd ou un .svg n'a pas pu être écrit ;\n"
    "2 pour une erreur d'usage ou, pour --compare et --decode, un fichier illisible.\n";

/// "--name VALUE, -a", the left column of --help.
std::string spelling(const OptionSpec& option)
{
    // The short spelling comes first, as in "-h, --help"; an option with a value gives "--map
    // CORRESP".
    std::string text = option.alias ? std::string(option.alias) + ", " : std::string();
    text += option.name;
    if (option.valueName)
        text += std::string(" ") + option.valueName;
    return text;
}

/// Characters as a terminal shows them: UTF-8 continuation bytes take no column.
std::size_t shownWidth(const std::string& text)
{
    // "DURÉE" is 6 bytes but 5 columns, since the second byte of É is not counted. Padding by
    // size() would shift the help text on every row with an accent.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// An empty first member is what marks a refusal; the message goes with it.
ParsedOptions refuse(std::string error)
{
    return {std::nullopt, std::move(error)};
}

// Names must match in full: an abbreviation such as "--comp" is not found. The pointer refers to
// the static table, so it can be kept and compared by address, as given() does.
const OptionSpec* findOption(const std::string& name)
{
    for (const OptionSpec& option : kOptionTable) {
        if (name == option.name || (option.alias && name == option.alias))
            return &option;
    }
    return nullptr;
}

// Convert has no entry in the table, so it is the mode that falls through to kConvertMode.
const OptionSpec& modeSpec(Mode mode)
{
    for (const OptionSpec& option : kOptionTable)
        if (option.kind == Kind::Mode && option.mode == mode)
            return option;
    return kConvertMode;
}

/// Whether @p option, a flag or a value, is set in @p options.
bool given(const OptionSpec& option, const Options& options,
           const std::vector<const OptionSpec*>& seen)
{
    // Values are looked up by address among those parsed, so the option must be the table's own
    // entry and not a copy. Flags are never in that list and are read from their member instead.
    return std::find(seen.begin(), seen.end(), &option) != seen.end() ||
           (option.flag != nullptr && options.*option.flag);
}

/// Checks that the options and files suit the mode, once every argument is read.
ParsedOptions validated(Options options, const std::vector<const OptionSpec*>& seen)
{
    if (options.mode == Mode::Help || options.mode == Mode::Version)
        return {std::move(options), {}};
    const Modes mode = modeBit(options.mode);
    // Walks the table rather than the arguments, which catches flags as well, since those leave no
    // trace but their member.
    for (const OptionSpec& option : kOptionTable) {
        if (option.kind == Kind::Mode || !given(option, options, seen))
            continue;
        // The outer option is required only where it suits the mode itself. With --decode,
        // --step-time needs --vcd, because --vcd suits decoding; with --from-vcd, which --vcd does
        // not suit, --step-time stands alone.
        const OptionSpec* const outer = option.within ? findOption(option.within) : nullptr;
        const bool outerMissing =
            outer != nullptr && (outer->suits & mode) != 0 && !given(*outer, options, seen);
        if ((option.suits & mode) == 0 || outerMissing)
            return refuse(option.misuse);
    }
    const OptionSpec& command = modeSpec(options.mode);
    const std::size_t count = options.files.size();
    // For --compare both bounds are 2, so one file or three give the same message.
    if (count < command.fewestFiles || count > command.mostFiles)
        return refuse(command.wrongFileCount);
    return {std::move(options), {}};
}

/// "une seule option parmi --check, --compare, … et --generate".
std::string oneModeOnly()
{
    // Help and version have no operands and are left out: they end the parsing at once and so
    // cannot conflict with a command.
    std::vector<std::string> names;
    for (const OptionSpec& option : kOptionTable)
        if (option.kind == Kind::Mode && option.operands != nullptr)
            names.emplace_back(option.name);
    std::string text = "une seule option parmi ";
    // Nothing goes before the first name, " et " before the last and a comma before the others,
    // which ends the text in "--from-vcd et --generate".
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " et " : ", ") + names[i];
    return text;
}

/// "[--vcd [--step-time DURÉE]]": @p option and those within it that suit @p mode.
std::string usageGroup(const OptionSpec& option, Modes mode)
{
    // Calls itself for each option nested in this one, so it ends only if the within links never
    // form a loop. Today the one link is from --step-time to --vcd.
    std::string group = "[" + std::string(option.name);
    if (option.valueName)
        group += std::string(" ") + option.valueName;
    for (const OptionSpec& inner : kOptionTable)
        if (inner.within != nullptr && std::string_view(inner.within) == option.name &&
            (inner.suits & mode) != 0)
            group += " " + usageGroup(inner, mode);
    return group + "]";
}

/// One command's usage line, as groups that are never cut.
std::vector<std::string> usageWords(const OptionSpec& command)
{
    // The words are kept apart so that wrappedUsage() can break between them; a bracketed group is
    // one word, even with spaces in it.
    std::vector<std::string> words = {kProgram};
    if (command.name)
        words.emplace_back(command.name);
    const Modes mode = modeBit(command.mode);
    for (const OptionSpec& option : kOptionTable) {
        if (option.kind == Kind::Mode || (option.suits & mode) == 0)
            continue;
        // An option whose outer one suits this command is skipped, as usageGroup() already prints
        // it inside that group. So --step-time is nested for --decode but has its own brackets for
        // --from-vcd.
        const OptionSpec* const outer = option.within ? findOption(option.within) : nullptr;
        if (outer == nullptr || (outer->suits & mode) == 0)
            words.push_back(usageGroup(option, mode));
    }
    // The operands must not be null here, which usages() ensures by leaving out help and version.
    words.emplace_back(command.operands);
    return words;
}

/// "-h | --help | --version": the options that only tell.
std::vector<std::string> tellingWords()
{
    std::vector<std::string> words = {kProgram};
    for (const OptionSpec& option : kOptionTable) {
        if (option.kind != Kind::Mode || option.operands != nullptr)
            continue;
        // The bar is joined to the word after it, so a line break cannot leave one hanging at the
        // end of a line. The first spelling has none, as only the program's name precedes it.
        for (const char* spelling : {option.alias, option.name})
            if (spelling != nullptr)
                words.push_back((words.size() > 1 ? "| " : "") + std::string(spelling));
    }
    return words;
}

/// Every usage line, each as its words: the conversion, each command, then help and version.
std::vector<std::vector<std::string>> usages()
{
    // The conversion is added by hand because the loop sees only the table, where it has no entry.
    std::vector<std::vector<std::string>> lines = {usageWords(kConvertMode)};
    for (const OptionSpec& option : kOptionTable)
        if (option.kind == Kind::Mode && option.operands != nullptr)
            lines.push_back(usageWords(option));
    lines.push_back(tellingWords());
    return lines;
}

} // namespace

// Reads the arguments once from left to right and stops at the first error. Whether the options
// suit the command waits for validated(), since the command may come after them, as in "--vcd
// --decode IMAGE".
ParsedOptions parseOptions(const std::vector<std::string>& arguments)
{
    Options options;
    std::vector<const OptionSpec*> seen; // the values given
    bool modeGiven = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // After "--" even "--vcd" is a file. A lone "-" is one too, and the test for an empty
        // argument must come before its first character is looked at.
        if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-') {
            options.files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // "--name=value" for an option that takes one.
        const std::size_t equals =
            argument.starts_with("--") ? argument.find('=') : std::string::npos;
        const std::string name = argument.substr(0, equals);
        const OptionSpec* const option = findOption(name);
        // A flag or a command with "=", such as "--vcd=1", is refused as unknown, and the message
        // quotes the argument in full.
        if (!option || (equals != std::string::npos && option->kind != Kind::Value))
            return refuse("option inconnue " + quotedShort(argument));
        switch (option->kind) {
        case Kind::Mode:
            // Help and version win over whatever follows, even a wrong option, and start from
            // fresh options so that nothing read earlier counts. An error before them has already
            // been returned.
            if (option->mode == Mode::Help || option->mode == Mode::Version) {
                Options only;
                only.mode = option->mode;
                return {std::move(only), {}};
            }
            // Repeating the same command is accepted; only two different ones conflict.
            if (modeGiven && options.mode != option->mode)
                return refuse(oneModeOnly());
            options.mode = option->mode;
            modeGiven = true;
            break;
        case Kind::Flag:
            options.*option->flag = true;
            break;
        case Kind::Value: {
            // Giving an option twice is allowed: the reader runs again and the last value replaces
            // the earlier one.
            seen.push_back(option);
            std::string value;
            if (equals != std::string::npos) {
                // Only the first "=" separates, so "--map=D3=0.d0" gives the value "D3=0.d0".
                // "--map=" gives an empty value, which is left to the reader to judge.
                value = argument.substr(equals + 1);
            } else {
                if (i + 1 == arguments.size())
                    return refuse(std::string(option->name) + " demande une valeur " +
                                  option->valueName);
                // The next argument is taken whatever it looks like, even with a leading dash, and
                // moving the index keeps it from being read again as an option or a file.
                value = arguments[++i];
            }
            std::string error = option->readValue(options, value);
            if (!error.empty())
                return refuse(std::move(error));
            break;
        }
        }
    }
    return validated(std::move(options), seen);
}

// Gives each usage on a single line, however long; wrappedUsage() is the variant cut to the width.
std::vector<std::string> synopsisLines()
{
    std::vector<std::string> lines;
    for (const std::vector<std::string>& words : usages()) {
        std::string line;
        for (const std::string& word : words)
            line += (line.empty() ? "" : " ") + word;
        lines.push_back(line);
    }
    return lines;
}

namespace {

/// The usage lines as --help shows them: cut at the width, never inside a
/// group, and carried on under the first option.
std::string wrappedUsage()
{
    constexpr std::size_t kWidth = 79;
    const std::string first = "Usage : ";
    // The width of the prefix, the program's name and one space, which puts continuation lines
    // right under the first word after the name.
    const std::string indent(first.size() + shownWidth(kProgram) + 1, ' ');
    std::string text;
    for (const std::vector<std::string>& words : usages()) {
        // Only the first usage carries the prefix; the others start with as many spaces, so the
        // program names line up.
        std::string line = text.empty() ? first : std::string(first.size(), ' ');
        std::size_t width = shownWidth(line);
        for (std::size_t i = 0; i < words.size(); ++i) {
            const std::size_t wordWidth = shownWidth(words[i]);
            // The test starts at the third word, so the program's name is never left alone on a
            // line. After a break no space is added, because the indent already ends where the
            // word begins.
            if (i > 1 && width + 1 + wordWidth > kWidth) {
                text += line + "\n";
                line = indent;
                width = indent.size();
            } else if (i > 0) {
                line += ' ';
                ++width;
            }
            line += words[i];
            width += wordWidth;
        }
        text += line + "\n";
    }
    return text;
}

} // namespace

std::string helpText()
{
    struct Row {
        std::string left;
        std::string help;
    };
    std::vector<Row> rows;
    // All rows are gathered before anything is printed, because the help column depends on the
    // longest left part.
    for (const OptionSpec& option : kOptionTable)
        rows.push_back({spelling(option), option.describe ? option.describe() : option.help});
    rows.push_back({"--", kEndOfOptionsHelp});
    std::size_t column = 0;
    for (const Row& row : rows)
        column = std::max(column, shownWidth(row.left));
    column += 4; // two before the name, two after the longest

    constexpr std::size_t kWidth = 79;
    std::string text = wrappedUsage() + kDescription;
    for (const Row& row : rows) {
        std::string line = "  " + row.left;
        // With a longest left part of 19 columns the help starts at 23, so "--vcd" gets 23 - 2 - 5
        // = 16 spaces.
        line.append(column - 2 - shownWidth(row.left), ' ');
        std::size_t width = column;
        bool lineStart = true;
        for (std::size_t at = 0; at < row.help.size();) {
            std::size_t wordEnd = at;
            while (wordEnd < row.help.size() && row.help[wordEnd] != ' ')
                ++wordEnd;
            const std::string word = row.help.substr(at, wordEnd - at);
            // The first word of a line is placed even when it is too wide. Otherwise it would
            // break the line again and again without ever being printed.
            if (!lineStart && width + 1 + shownWidth(word) > kWidth) {
                text += line + "\n";
                line.assign(column, ' ');
                width = column;
                lineStart = true;
            }
            if (!lineStart) {
                line += ' ';
                ++width;
            }
            line += word;
            // Counted in columns rather than bytes, or lines with accents would be cut too early.
            width += shownWidth(word);
            lineStart = false;
            // Steps over the single space after the word, or stops at the end of the text, so
            // every turn moves forward and the loop ends.
            at = wordEnd < row.help.size() ? wordEnd + 1 : wordEnd;
        }
        // The loop prints a line only when the next word overflows it, so the last one of each row
        // is still waiting here.
        text += line + "\n";
    }
    return text + kExitStatus;
}

} // namespace vellaro::cli
