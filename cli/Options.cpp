// SPDX-License-Identifier: MIT
#include "Options.h"

#include "ConsoleText.h"

#include "CaptureImport.h"
#include "FileFormats.h"

#include <algorithm>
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

/// One option of the command line, declared once: how it is parsed and what --help says.
struct OptionSpec {
    const char* name = nullptr;
    const char* alias = nullptr;     ///< a short spelling, or nullptr
    const char* valueName = nullptr; ///< for Kind::Value, as --help shows it
    Kind kind = Kind::Flag;
    Mode mode = Mode::Convert;           ///< for Kind::Mode
    bool Options::*flag = nullptr;       ///< for Kind::Flag
    ValueReader readValue = nullptr;     ///< for Kind::Value
    const char* help = nullptr;          ///< French, one paragraph; --help wraps it
    std::string (*describe)() = nullptr; ///< the help, where it is made from other tables
};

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

std::string readStart(Options& options, const std::string& value)
{
    options.start = parseStartTime(value);
    if (!options.start)
        return "--start : " + quotedShort(value) +
               " n'est pas un instant comme 0, 20us ou 1.5ms (s, ms, us, ns, ps, fs)";
    return {};
}

std::string readMap(Options& options, const std::string& value)
{
    if (value.empty())
        return "--map demande SIGNAL=PAGE.LIGNES, comme D3=0.d0,bus[3:0]=1.d0-d3";
    options.map = value;
    return {};
}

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

constexpr OptionSpec kOptionTable[] = {
    {.name = "--ihex",
     .kind = Kind::Flag,
     .flag = &Options::intelHex,
     .help = "écrit aussi l'image en Intel HEX à côté du .BIN (.hex)"},
    {.name = "--srec",
     .kind = Kind::Flag,
     .flag = &Options::sRecord,
     .help = "écrit aussi l'image en S-records Motorola à côté du .BIN (.s19)"},
    {.name = "--vcd",
     .kind = Kind::Flag,
     .flag = &Options::vcd,
     .help = "écrit aussi les signaux à côté du .BIN (.vcd, Value Change Dump) : "
             "une portée par page, page0 à page15, chacune avec les fils d0 à d6 "
             "et hold (bit 7) ; le pas k au temps k fois la durée d'un pas"},
    {.name = "--step-time",
     .valueName = "DURÉE",
     .kind = Kind::Value,
     .readValue = &readStepTime,
     .help = "la durée d'un pas dans le .vcd, ou dans la capture de --from-vcd, de 1 fs à 5 h "
             "(1us par défaut pour le .vcd), "
             "telle que 250ns, 2.5ms ou 1h (unités h, min, s, ms, us, ns, ps, fs) ; "
             "au-delà de 72 s, un nombre entier de picosecondes"},
    {.name = "--svg",
     .kind = Kind::Flag,
     .flag = &Options::svg,
     .help = "écrit aussi le chronogramme des 16 pages à côté du .BIN (.svg)"},
    {.name = "--check",
     .kind = Kind::Mode,
     .mode = Mode::Check,
     .help = "écrit seulement les avertissements de chaque FEUILLE ; n'écrit ni "
             "image ni trace"},
    {.name = "--compare",
     .kind = Kind::Mode,
     .mode = Mode::Compare,
     .help = "vérifie une puce relue : LECTURE est une copie binaire (ses 4096 "
             "premiers octets), de l'Intel HEX ou des S-records (voir --dump-format) ; écrit "
             "chaque case qui diffère de l'image de FEUILLE, avec sa "
             "page, son pas, son adresse, les deux octets et les bits qui diffèrent"},
    {.name = "--decode",
     .kind = Kind::Mode,
     .mode = Mode::Decode,
     .help = "écrit sur la sortie standard la feuille la plus proche d'IMAGE "
             "(binaire, Intel HEX ou S-records), qui se convertit en IMAGE quand une "
             "feuille la donne ; avec --vcd ou --svg, leurs fichiers vont à côté "
             "d'IMAGE (son extension remplacée)"},
    {.name = "--dump-format",
     .valueName = "FORME",
     .kind = Kind::Value,
     .readValue = &readDumpFormat,
     .describe = &dumpFormatHelp},
    {.name = "--from-vcd",
     .kind = Kind::Mode,
     .mode = Mode::FromVcd,
     .help =
         "écrit sur la sortie standard la feuille la plus proche de ce que CAPTURE (un Value "
         "Change Dump) enregistre : le pas k est le niveau de chaque signal au début plus k durées "
         "de pas (par défaut le premier instant et le plus court intervalle entre deux instants) ; "
         "256 pas, x et z lus comme 0"},
    {.name = "--start",
     .valueName = "INSTANT",
     .kind = Kind::Value,
     .readValue = &readStart,
     .help =
         "avec --from-vcd, l'instant du pas 0 dans la capture, comme 0 ou 20us ; par défaut son "
         "premier instant"},
    {.name = "--map",
     .valueName = "CORRESP",
     .kind = Kind::Value,
     .readValue = &readMap,
     .help =
         "avec --from-vcd, quel signal mène quelle ligne, comme D3=0.d0,bus[3:0]=1.d0-d3 "
         "(PAGE.LIGNES : pages 0 à 15, lignes d0 à d6 ou hold) ; par défaut une capture écrite "
         "avec "
         "--vcd revient par les noms, toute autre remplit d0 à d6 de la page 0, puis de la page 1, "
         "… dans l'ordre de déclaration"},
    {.name = "--generate",
     .kind = Kind::Mode,
     .mode = Mode::Generate,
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

constexpr const char* kSynopsis =
    "Usage : vellaro-convert [--ihex] [--srec] [--vcd [--step-time DURÉE]] [--svg]\n"
    "                        FEUILLE...\n"
    "        vellaro-convert --check FEUILLE...\n"
    "        vellaro-convert --compare [--dump-format FORME] FEUILLE LECTURE\n"
    "        vellaro-convert --decode [--dump-format FORME]\n"
    "                        [--vcd [--step-time DURÉE]] [--svg] IMAGE\n"
    "        vellaro-convert --from-vcd [--step-time DURÉE] [--start INSTANT]\n"
    "                        [--map CORRESP] CAPTURE\n"
    "        vellaro-convert --generate RECETTE [FEUILLE]\n"
    "        vellaro-convert -h | --help | --version\n"
    "\n"
    "Convertit chaque FEUILLE en une image de 4096 octets posée à côté d'elle\n"
    "(FEUILLE, son extension remplacée par .BIN) et écrit la trace debug.txt dans\n"
    "le dossier courant. Ce que la feuille dit sans doute sans le vouloir (texte lu\n"
    "comme 0, nombre hors de 0 à 255, ligne coupée à 255 caractères, maintien après\n"
    "un maintien...) est écrit sur la sortie d'erreur sous la forme\n"
    "FEUILLE:LIGNE:COLONNE: warning: MESSAGE [CODE] ; cela ne change jamais l'image.\n"
    "\n"
    "Options :\n";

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
    std::string text = option.alias ? std::string(option.alias) + ", " : std::string();
    text += option.name;
    if (option.valueName)
        text += std::string(" ") + option.valueName;
    return text;
}

/// Characters as a terminal shows them: UTF-8 continuation bytes take no column.
std::size_t shownWidth(const std::string& text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

ParsedOptions refuse(std::string error)
{
    return {std::nullopt, std::move(error)};
}

const OptionSpec* findOption(const std::string& name)
{
    for (const OptionSpec& option : kOptionTable) {
        if (name == option.name || (option.alias && name == option.alias))
            return &option;
    }
    return nullptr;
}

/// Checks that the options and files suit the mode, once every argument is read.
ParsedOptions validated(Options options)
{
    const bool fromVcd = options.mode == Mode::FromVcd;
    if (options.stepTimeGiven && !options.vcd && !fromVcd)
        return refuse("--step-time va avec --vcd ou --from-vcd");
    if ((options.start || !options.map.empty()) && !fromVcd)
        return refuse("--start et --map vont avec --from-vcd");
    if (options.dumpFormat != DumpFormatChoice::Guess && options.mode != Mode::Compare &&
        options.mode != Mode::Decode)
        return refuse("--dump-format ne va qu'avec --compare ou --decode");
    const bool anyOutputFlag = options.intelHex || options.sRecord;
    const bool anySignalFlag = options.vcd || options.svg;
    const std::size_t count = options.files.size();
    switch (options.mode) {
    case Mode::Help:
    case Mode::Version:
        return {std::move(options), {}};
    case Mode::Convert:
        if (count == 0)
            return refuse("aucune FEUILLE donnée");
        return {std::move(options), {}};
    case Mode::Check:
        if (count == 0)
            return refuse("--check demande au moins une FEUILLE");
        break;
    case Mode::Compare:
        if (count != 2)
            return refuse("--compare demande une FEUILLE et une LECTURE");
        break;
    case Mode::Decode:
        if (count != 1)
            return refuse("--decode demande une IMAGE");
        if (anyOutputFlag)
            return refuse("--ihex et --srec ne vont qu'avec une conversion");
        return {std::move(options), {}};
    case Mode::FromVcd:
        if (count != 1)
            return refuse("--from-vcd demande une CAPTURE");
        break;
    case Mode::Generate:
        if (count != 1 && count != 2)
            return refuse("--generate demande une RECETTE et au plus une FEUILLE");
        break;
    }
    if (anyOutputFlag)
        return refuse("--ihex et --srec ne vont qu'avec une conversion");
    if (anySignalFlag)
        return refuse("--vcd et --svg ne vont qu'avec une conversion ou --decode");
    return {std::move(options), {}};
}

} // namespace

ParsedOptions parseOptions(const std::vector<std::string>& arguments)
{
    Options options;
    bool modeGiven = false;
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
        // "--name=value" for an option that takes one.
        const std::size_t equals =
            argument.starts_with("--") ? argument.find('=') : std::string::npos;
        const std::string name = argument.substr(0, equals);
        const OptionSpec* const option = findOption(name);
        if (!option || (equals != std::string::npos && option->kind != Kind::Value))
            return refuse("option inconnue " + quotedShort(argument));
        switch (option->kind) {
        case Kind::Mode:
            if (option->mode == Mode::Help || option->mode == Mode::Version) {
                Options only;
                only.mode = option->mode;
                return {std::move(only), {}};
            }
            if (modeGiven && options.mode != option->mode)
                return refuse("une seule option parmi --check, --compare, --decode, --from-vcd et --generate");
            options.mode = option->mode;
            modeGiven = true;
            break;
        case Kind::Flag:
            options.*option->flag = true;
            break;
        case Kind::Value: {
            std::string value;
            if (equals != std::string::npos) {
                value = argument.substr(equals + 1);
            } else {
                if (i + 1 == arguments.size())
                    return refuse(std::string(option->name) + " demande une valeur " +
                                  option->valueName);
                value = arguments[++i];
            }
            std::string error = option->readValue(options, value);
            if (!error.empty())
                return refuse(std::move(error));
            break;
        }
        }
    }
    return validated(std::move(options));
}

std::string helpText()
{
    struct Row {
        std::string left;
        std::string help;
    };
    std::vector<Row> rows;
    for (const OptionSpec& option : kOptionTable)
        rows.push_back({spelling(option), option.describe ? option.describe() : option.help});
    rows.push_back({"--", kEndOfOptionsHelp});
    std::size_t column = 0;
    for (const Row& row : rows)
        column = std::max(column, shownWidth(row.left));
    column += 4; // two before the name, two after the longest

    constexpr std::size_t kWidth = 79;
    std::string text = kSynopsis;
    for (const Row& row : rows) {
        std::string line = "  " + row.left;
        line.append(column - 2 - shownWidth(row.left), ' ');
        std::size_t width = column;
        bool lineStart = true;
        for (std::size_t at = 0; at < row.help.size();) {
            std::size_t wordEnd = at;
            while (wordEnd < row.help.size() && row.help[wordEnd] != ' ')
                ++wordEnd;
            const std::string word = row.help.substr(at, wordEnd - at);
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
            width += shownWidth(word);
            lineStart = false;
            at = wordEnd < row.help.size() ? wordEnd + 1 : wordEnd;
        }
        text += line + "\n";
    }
    return text + kExitStatus;
}

} // namespace vellaro::cli
