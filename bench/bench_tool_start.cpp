// Whole-process time of the command-line symbol makers, as a user running them meets it:
// start, encode, write the PNG file, exit.
//
//   sorvela-tool qr:       a version-6 QR symbol at level M, 3-pixel modules, 4 of quiet
//                          zone, against the qrencode command making the same symbol
//                          (qrencode -l M -s 3 -m 4 -o FILE TEXT). Goal <= 3.
//   sorvela-tool barcode:  an EAN-13 picture with and without its characters, against the
//                          same qrencode run, to show what start-up and fonts cost. No goal.
//   sorvela-tool alone:    the tool asked for a command it does not have (the small start
//                          hands it on to the full tool, which loads, prints its usage and
//                          exits), against the same qrencode run: what loading the full
//                          program and its libraries costs before any work. No goal.
//   sorvela-tool-full qr:  the same QR made by the full tool started directly: what the
//                          symbol commands would cost if the full tool started first and
//                          handed them on, the other way of splitting the two. No goal.
// The symbol commands run in a small program over Qt Core and libpng (sorvela-tool); a
// barcode with its characters needs fonts and goes on to the full tool.
// Each round runs a batch of processes of one side, then of the other (the order turning
// every round), and times each from its start to its reaping, as /usr/bin/time does, with
// a clock finer than /usr/bin/time prints. Before anything is timed both QR files are read
// back by zbar and must carry the same text and be the same 147-pixel (version 6) square.
#include "BenchKit.h"
#include "ZbarReader.h"

#include <QImage>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace {

// 90 bytes that every encoder puts in byte mode: version 6 at level M holds 106, version 5
// only 84.
const char* const kText = "https://www.example.co.jp/labels/disc/jacket/cover/templates/sorvela/print/preview/index/";

std::string folder() {
    char templ[] = "/tmp/bench_tool_start.XXXXXX";
    const char* made = mkdtemp(templ);
    return made ? std::string(made) : std::string("/tmp");
}

// Wall seconds from spawning `argv` to reaping it; negative when it could not run or did
// not end with `expected`. Its output goes nowhere.
double runOnce(const std::vector<std::string>& argv, int expected = 0) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const double t0 = benchkit::WallSeconds();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return -1;
    const double t = benchkit::WallSeconds() - t0;
    return WIFEXITED(status) && WEXITSTATUS(status) == expected ? t : -1;
}

// Alternating batches of whole processes; ratios of the batch means.
benchkit::TFigure compareProcesses(const std::string& name, double goal, const std::vector<std::string>& ours,
                                   const std::vector<std::string>& floor, int rounds = 15, int batch = 6,
                                   int oursStatus = 0) {
    std::vector<double> ratios, a, b;
    runOnce(ours, oursStatus); // the first start also loads the libraries from disk
    runOnce(floor);
    for (int r = 0; r < rounds; ++r) {
        double ta = 0, tb = 0;
        for (int side = 0; side < 2; ++side) {
            const bool oursNow = (side == 0) == (r % 2 == 0);
            double sum = 0;
            for (int i = 0; i < batch; ++i) {
                const double t = oursNow ? runOnce(ours, oursStatus) : runOnce(floor);
                if (t < 0)
                    return benchkit::WrongOutput(name, goal, "a process failed: " + (oursNow ? ours : floor)[0]);
                sum += t;
            }
            (oursNow ? ta : tb) = sum / batch;
        }
        ratios.push_back(ta / tb);
        a.push_back(ta * 1e3);
        b.push_back(tb * 1e3);
    }
    return benchkit::FromRatios(name, goal, ratios, a, b, "ms");
}

std::string checkQrFiles(const std::string& ours, const std::string& theirs) {
    const QImage a(QString::fromStdString(ours)), b(QString::fromStdString(theirs));
    if (a.isNull() || b.isNull())
        return "a PNG file was not written";
    if (a.size() != QSize(147, 147) || b.size() != QSize(147, 147))
        return "the symbols are not both version 6 with 3-pixel modules";
    const std::vector<TDecodedSymbol> da = ZbarRead(a, TZbarLook::QR), db = ZbarRead(b, TZbarLook::QR);
    if (da.size() != 1 || db.size() != 1 || da[0].data != kText || db[0].data != kText)
        return "zbar does not read the same text from both symbols";
    return {};
}

} // namespace

int main() {
    const std::string dir = folder();
    const std::string tool = SORVELA_TOOL_PATH;
    const std::string qrencode = "/usr/bin/qrencode";
    const std::string oursPng = dir + "/ours.png", theirsPng = dir + "/theirs.png", barPng = dir + "/bar.png";
    const std::vector<std::string> ours = {tool, "qr", "--data", kText, "--level", "M", "--module", "3", "-o", oursPng};
    const std::vector<std::string> theirs = {qrencode, "-l", "M", "-s", "3", "-m", "4", "-o", theirsPng, kText};
    benchkit::TReport report("bench_tool_start");

    std::string wrong;
    if (access(qrencode.c_str(), X_OK) != 0)
        wrong = "the qrencode command is not installed (Debian package qrencode)";
    else if (runOnce(ours) < 0 || runOnce(theirs) < 0)
        wrong = "a command failed";
    else
        wrong = checkQrFiles(oursPng, theirsPng);
    if (!wrong.empty())
        report.Add(benchkit::WrongOutput("sorvela-tool qr version 6 / qrencode command", 3, wrong));
    else
        report.Add(compareProcesses("sorvela-tool qr version 6 / qrencode command", 3, ours, theirs));

    const std::vector<std::string> bar = {tool, "barcode", "--kind", "ean13", "--data", "490123456789", "--check",
                                          "-o", barPng};
    std::vector<std::string> barText = bar;
    barText.insert(barText.end() - 2, "--text");
    report.Add(compareProcesses("sorvela-tool barcode / qrencode command", NAN, bar, theirs, 7));
    report.Add(compareProcesses("sorvela-tool barcode --text / qrencode command", NAN, barText, theirs, 7));
    report.Add(compareProcesses("sorvela-tool loading alone / qrencode command", NAN, {tool, "no-such-command"}, theirs,
                                7, 6, 2));
    std::vector<std::string> full = ours;
    full[0] = tool + "-full";
    report.Add(compareProcesses("sorvela-tool-full qr version 6 / qrencode command", NAN, full, theirs, 7));
    return report.Finish();
}
