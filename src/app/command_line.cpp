/*
 * Answers --help and --version before any Qt object exists. Arguments are scanned from the first
 * one after the program name. The first match of either option prints to standard output and
 * yields exit code 0. Every other argument, Qt's own options included, is ignored; with no match
 * the result is empty and the caller starts the window.
 */
#include "command_line.h"

#include "build_settings.h"

#include <cstdio>
#include <cstring>

namespace {

// Printed as is with fputs, not as a format string, so a percent sign here would need no escaping.
constexpr const char *kHelp =
    "Utilização: velkaran [opções]\n"
    "\n"
    "Velkaran Player, cliente de televisão para linhas de serviços IPTV.\n"
    "\n"
    "Opções:\n"
    "  -h, --help       mostra esta ajuda e termina\n"
    "  -v, --version    mostra a versão e termina\n"
    "  Aceita também as opções do Qt (por exemplo -platform).\n"
    "\n"
    "Variáveis de ambiente:\n"
    "  VELKARAN_DISCOVERY_PORTAL  endereço do portal que indica o servidor da linha\n"
    "  VELKARAN_CONFIG_PORTAL     endereço do portal de configuração\n"
    "  VELKARAN_UPDATE_SERVER     endereço base do servidor de atualizações\n"
    "  VELKARAN_LATENCY_PROBES    endereços base do teste de latência, separados por vírgulas\n"
    "  VELKARAN_KEYSTORE=file     guarda a chave dos dados num ficheiro 0600 em vez do cofre do sistema\n"
    "  VELKARAN_TRACE_FOCUS=1     escreve na consola cada mudança de foco e cada tecla\n"
    "  VELKARAN_TRACE_FRAMES=1    escreve na consola o instante de cada imagem da janela\n"
    "                             (=continuous: a janela desenha sem parar)\n"
    "\n"
    "Os dados ficam em $XDG_DATA_HOME/velkaran (normalmente ~/.local/share/velkaran).\n";

bool is(const char *arg, const char *shortForm, const char *longForm)
{
    // Only whole arguments match, so "-hx" or "--help=1" are not taken for help.
    return std::strcmp(arg, shortForm) == 0 || std::strcmp(arg, longForm) == 0;
}

} // namespace

std::optional<int> answerCommandLine(int argc, char *argv[])
{
    // The first matching argument wins: with "-v -h" only the version is printed.
    for (int i = 1; i < argc; ++i) {
        if (is(argv[i], "-h", "--help")) {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (is(argv[i], "-v", "--version")) {
            std::printf("Velkaran Player %s (%s)\n", BuildSettings::kAppVersion, BuildSettings::kBuildNumber);
            return 0;
        }
    }
    return std::nullopt;
}
