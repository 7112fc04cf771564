// vellaro-convert: converts sheets to .BIN images without the window, checks
// sheets before burning, and checks or decodes chips read back.

#include "Commands.h"
#include "Options.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include "Utf16.h"

#include <optional>
#include <windows.h>

#include <shellapi.h>
#endif

namespace {

using vellaro::cli::Options;

const char* const kUsage =
    "Usage: vellaro-convert [--ihex] [--srec] [--vcd [--step-time DURATION]] [--svg] SHEET...\n"
    "       vellaro-convert --check SHEET...\n"
    "       vellaro-convert --compare [--dump-format FORME] SHEET DUMP\n"
    "       vellaro-convert --decode [--dump-format FORME] [--vcd [--step-time DURATION]] [--svg] "
    "IMAGE\n"
    "       vellaro-convert --from-vcd [--step-time DURÉE] [--start INSTANT] [--map CORRESP]\n"
    "                CAPTURE\n"
    "       vellaro-convert --help | --version\n"
    "\n"
    "Converts each SHEET into a 4096-byte image beside it (SHEET with its extension\n"
    "replaced by .BIN) and writes the trace debug.txt in the current directory.\n"
    "What the sheet says that was probably not meant (text read as 0, numbers\n"
    "outside 0..255, lines cut at 255 characters, ...) is printed on standard error\n"
    "as SHEET:LINE:COLUMN: warning: MESSAGE [CODE]; it never changes the image.\n"
    "\n"
    "  --ihex     also write the image as Intel HEX beside the .BIN (.hex)\n"
    "  --srec     also write the image as Motorola S-records beside the .BIN (.s19)\n"
    "  --vcd      also write the signals beside the .BIN (.vcd, a Value Change Dump):\n"
    "             a scope per page, page0 to page15, each with the wires d0 to d6 and\n"
    "             hold (bit 7); step k at time k times the step time\n"
    "  --step-time DURATION\n"
    "             the time of one step in the .vcd, such as 250ns or 2.5ms (1us)\n"
    "  --svg      also write the timing diagram of the 16 pages beside the .BIN (.svg)\n"
    "  --check    print the findings of each SHEET only; writes no image and no trace\n"
    "  --compare  check a chip read back: DUMP is a binary dump (its first 4096\n"
    "             bytes), Intel HEX or S-records (see --dump-format); prints\n"
    "             every cell that differs from SHEET's image, with its page, step,\n"
    "             address, both bytes and the bits that differ\n"
    "  --decode   write on standard output a sheet that converts back into IMAGE\n"
    "             (binary, Intel HEX or S-records); a byte no sheet gives is\n"
    "             written as the nearest cell and reported on standard error; with\n"
    "             --vcd or --svg, their files go beside IMAGE (its extension replaced)\n"
    "  --dump-format FORME\n"
    "             lire DUMP ou IMAGE comme bin (binaire), ihex (Intel HEX), srec\n"
    "             (S-records) ou text (l'une des deux formes texte, selon le premier\n"
    "             enregistrement) ; sans elle, l'extension du nom décide (.hex .ihx\n"
    "             .ihex .mcs, .s19 .s28 .s37 .srec .mot, .bin .rom .img), puis le contenu\n"
    "  --from-vcd écrire sur la sortie standard la feuille la plus proche de ce que\n"
    "             CAPTURE (un Value Change Dump) enregistre : le pas k est le niveau de\n"
    "             chaque signal au début plus k durées de pas (par défaut le premier\n"
    "             instant et le plus court intervalle entre deux instants) ; 256 pas,\n"
    "             x et z lus comme 0\n"
    "  --start INSTANT\n"
    "             l'instant du pas 0 dans la capture, comme 0 ou 20us\n"
    "  --map CORRESP\n"
    "             quel signal mène quelle ligne, comme D3=0.d0,bus[3:0]=1.d0-d3\n"
    "             (PAGE.LIGNES : pages 0 à 15, lignes d0 à d6 ou hold) ; par défaut\n"
    "             une capture écrite avec --vcd revient par les noms, toute autre\n"
    "             remplit d0 à d6 de la page 0, puis de la page 1, … dans l'ordre\n"
    "             de déclaration\n"
    "  --         end of options: every later argument is a file\n"
    "\n"
    "Exit status: 0 on success (converted, identical, decoded exactly, and for\n"
    "--check no finding; findings never fail a conversion); 1 when a conversion\n"
    "failed, --check found something or could not open a sheet, a cell differs, a\n"
    "byte cannot be decoded exactly or a .vcd or .svg cannot be written;\n"
    "2 on a usage error or, for --compare and --decode, a file that cannot be read\n"
    "or parsed.\n";

#ifdef _WIN32
/// The narrow argv holds the names in the ANSI code page, which cannot carry
/// every file name; the core takes UTF-8, so read the wide command line.
/// nullopt when an argument is not valid UTF-16 (a lone surrogate), which no
/// UTF-8 name can stand for.
std::optional<std::vector<std::string>> utf8Arguments()
{
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return arguments;
    bool converted = true;
    for (int i = 0; i < count && converted; ++i) {
        std::optional<std::string> argument = vellaro::utf8FromWide(wide[i]);
        converted = argument.has_value();
        if (converted)
            arguments.push_back(std::move(*argument));
    }
    LocalFree(wide);
    if (!converted)
        return std::nullopt;
    return arguments;
}
#endif

} // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    SetConsoleOutputCP(CP_UTF8);
    std::optional<std::vector<std::string>> wideArguments = utf8Arguments();
    (void)argc;
    (void)argv;
    if (!wideArguments) {
        std::fprintf(stderr, "%s: an argument is not valid Unicode\n", vellaro::cli::kProgram);
        return vellaro::cli::kUsageOrInputError;
    }
    std::vector<std::string> arguments = std::move(*wideArguments);
#else
    std::vector<std::string> arguments(argv, argv + argc);
    // A console that goes away (a reader such as "| head" that ends early)
    // fails the writes to it, and never ends the run half-way through its files.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    if (!arguments.empty())
        arguments.erase(arguments.begin()); // the program's name

    namespace cli = vellaro::cli;
    const cli::ParsedOptions parsed = cli::parseOptions(arguments);
    if (!parsed.options) {
        std::fprintf(stderr, "%s: %s\n%s", cli::kProgram, parsed.error.c_str(), kUsage);
        return cli::kUsageOrInputError;
    }
    const Options& options = *parsed.options;
    switch (options.mode) {
    case Options::Mode::Help:
        std::fputs(kUsage, stdout);
        return cli::kSuccess;
    case Options::Mode::Version:
        std::printf("vellaro-convert %s\n", VELLARO_VERSION);
        return cli::kSuccess;
    case Options::Mode::Check:
        return cli::runCheck(options);
    case Options::Mode::Compare:
        return cli::runCompare(options);
    case Options::Mode::Decode:
        return cli::runDecode(options);
    case Options::Mode::FromVcd:
        return cli::runFromVcd(options);
    case Options::Mode::Convert:
        break;
    }
    return cli::runConversions(options);
}
