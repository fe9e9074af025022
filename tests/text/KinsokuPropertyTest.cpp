#include "objects/text/FontMeasurer.h"
#include "objects/text/Kinsoku.h"
#include "objects/text/TextLayout.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// Line breaking with the line-start and line-end rules over many generated texts and
// box widths, with real fonts in both writing directions.
namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

std::string str(const QString& s) { return s.toStdString(); }

std::string shown(const QStringList& lines) { return str(lines.join(u8(" | "))); }

// --- texts ---

// Japanese as it is written on labels and covers: words with long-vowel marks and
// small kana, particles, quotations, dates in half-width and full-width digits, and
// Latin words with their own punctuation.
class TTextMaker {
public:
    explicit TTextMaker(std::uint32_t seed) : mRandom(seed) {}

    QString Text() {
        QString text;
        const int sentences = pick(1, 4);
        for (int s = 0; s < sentences; ++s) {
            if (s > 0 && chance(25))
                text += u8("\r\n");
            text += sentence();
        }
        return text;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(mRandom); }
    bool chance(int percent) { return pick(1, 100) <= percent; }
    template <std::size_t N>
    QString oneOf(const char* const (&list)[N]) {
        return u8(list[static_cast<std::size_t>(pick(0, static_cast<int>(N) - 1))]);
    }

    QString number() {
        QString digits = QString::number(pick(0, chance(50) ? 31 : 9999));
        if (chance(50))
            for (QChar& c : digits)
                c = QChar(char16_t(c.unicode() - u'0' + 0xFF10));
        static const char* const kUnits[] = {"年", "月", "日", "円", "個", "時", "分", "枚", "%", "％", "°", ""};
        return digits + oneOf(kUnits);
    }

    QString phrase() {
        static const char* const kWords[] = {
            "秋", "音楽会", "市民ホール", "開催", "入場無料", "お越し", "東京", "大阪", "コーヒー", "チョコレート",
            "パーティー", "ショッピング", "キャンペーン", "ちょっと", "しゅっぱつ", "きゃく", "ジャケット", "ディスク",
            "ラベル", "印刷", "年賀状", "住所", "郵便番号", "会場", "受付", "お問い合わせ", "ありがとう", "新発売",
            "限定", "特典", "メッセージ", "ファイル", "ヴァイオリン", "ウォーター", "シャッター", "ゆっくり", "きっぷ",
            "ぜひ", "皆様", "演奏", "合唱", "第一部", "第二部", "休憩", "ソーダ", "ケーキ", "プレゼント", "々"};
        static const char* const kParticles[] = {"は", "が", "を", "に", "で", "の", "と", "も", "へ", "から", "まで", ""};
        static const char* const kLatin[] = {"CD",   "DVD",   "Sorvela", "CD-R", "A4",      "Vol.3", "No.1",
                                             "PDF",  "OK!",   "12:30",   "3.14", "e-mail",  "(note)", "[new]",
                                             "{id}", "Hello", "mp3",     "USB",  "Wi-Fi?", "50%"};
        switch (pick(0, 9)) {
        case 0: return number();
        case 1: return chance(30) ? u8(" ") + oneOf(kLatin) + u8(" ") : oneOf(kLatin);
        default: return oneOf(kWords) + oneOf(kParticles);
        }
    }

    QString quoted() {
        static const char* const kPairs[] = {"「」", "『』", "（）", "【】", "〔〕", "《》", "〈〉", "“”", "‘’", "［］", "｛｝", "()", "｢｣"};
        const QString pair = oneOf(kPairs);
        QString inner;
        const int n = pick(1, 3);
        for (int i = 0; i < n; ++i)
            inner += phrase();
        // A quotation may end with its own full stop or a long-vowel mark.
        if (chance(30))
            inner += oneOf(kClosers);
        return pair[0] + inner + pair[1];
    }

    QString sentence() {
        QString s;
        const int n = pick(2, 9);
        for (int i = 0; i < n; ++i) {
            s += chance(20) ? quoted() : phrase();
            if (chance(25))
                s += oneOf(kMarks);
        }
        if (chance(80))
            s += oneOf(kClosers);
        return s;
    }

    static constexpr const char* kMarks[] = {"、", "・", "，", "ー", "…", "：", "；", "〜", "―"};
    static constexpr const char* kClosers[] = {"。", "！", "？", "。", "ー。", "！？", "．", "!", "?", "."};

    std::mt19937 mRandom;
};

// --- the breaks a result has ---

struct TBreak {
    qsizetype line; // the break after this line
    bool hard;
};

// Walks the lines along the text they came from: every character exactly once and in
// order, CR LF only between lines. Gives the breaks, or an empty optional with the
// reason in `why`.
std::optional<std::vector<TBreak>> breaksOf(const QString& text, const QStringList& lines, std::string& why) {
    std::vector<TBreak> breaks;
    qsizetype at = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (text.mid(at, lines[i].size()) != lines[i]) {
            why = "line " + std::to_string(i) + " is not the text at " + std::to_string(at);
            return std::nullopt;
        }
        at += lines[i].size();
        const bool hard = text.mid(at, 2) == u8("\r\n");
        if (hard)
            at += 2;
        if (i + 1 < lines.size())
            breaks.push_back({i, hard});
    }
    if (at != text.size()) {
        why = "the lines end at " + std::to_string(at) + " of " + std::to_string(text.size());
        return std::nullopt;
    }
    return breaks;
}

qsizetype trailing(const QString& line, bool (*rule)(QChar)) {
    qsizetype n = 0;
    while (n < line.size() && rule(line[line.size() - 1 - n]))
        ++n;
    return n;
}

// How a break that breaks a rule may be let off: not at all, or when mending it would
// move more than two characters (the rules' depth) or every character of the line
// above (a line is never given away whole: in a box a few characters wide a run that
// may not be parted can fill it).
enum class TLeniency { None, Unmendable };

struct TExcused {
    int depth = 0;  // breaks let off for the depth
    int whole = 0;  // breaks let off because the line above would be given away whole
    int widest = 0; // the widest box, in full-width characters, of the latter
};

// What is wrong with the lines of `text` in `width` pixels, or nothing. A soft break
// may not have a no-line-start character after it nor a no-line-end character before
// it; no line is empty at a soft break; a line is no wider than the box unless it is
// one character.
std::string faultOf(const QString& text, const QStringList& lines, int width, TTextMeasurer& m,
                    TLeniency leniency = TLeniency::None, TExcused* excused = nullptr) {
    std::string why;
    const auto breaks = breaksOf(text, lines, why);
    if (!breaks)
        return why;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].size() > 1 && m.TextWidth(lines[i]) > width)
            return "line " + std::to_string(i) + " is wider than the box";
    for (const TBreak& b : *breaks) {
        if (b.hard)
            continue;
        const QString& before = lines[b.line];
        const QString& after = lines[b.line + 1];
        if (before.isEmpty() || after.isEmpty())
            return "an empty line at a soft break after line " + std::to_string(b.line);
        const auto check = [&](bool broken, qsizetype move, const std::string& fault) -> std::string {
            if (!broken)
                return {};
            if (leniency == TLeniency::None)
                return fault;
            if (move > 2) {
                if (excused)
                    ++excused->depth;
                return {};
            }
            if (move >= before.size()) {
                if (excused) {
                    ++excused->whole;
                    excused->widest = std::max(excused->widest, width / std::max(1, m.TextWidth(u"\u3042")));
                }
                return {};
            }
            return fault;
        };
        std::string fault = check(kinsoku::IsNoLineStart(after.front()),
                                  trailing(before, &kinsoku::IsNoLineStart) + 1,
                                  "line " + std::to_string(b.line + 1) + " starts with a no-line-start character");
        if (fault.empty())
            fault = check(kinsoku::IsNoLineEnd(before.back()), trailing(before, &kinsoku::IsNoLineEnd),
                          "line " + std::to_string(b.line) + " ends with a no-line-end character");
        if (!fault.empty())
            return fault;
    }
    return {};
}

// --- the pass as it stood, for the results it already got right ---

// The rules as they were before lines the pass made were checked: each line that
// existed after greedy filling visited once, in order.
void formerPass(QStringList& lines, std::vector<bool> hard, int width, TTextMeasurer& m) {
    auto pushDown = [&](qsizetype k, const QString& tail) {
        if (tail.isEmpty())
            return;
        if (k + 1 < lines.size()) {
            lines[k + 1].prepend(tail);
        } else {
            lines.append(tail);
            hard.push_back(false);
        }
    };
    const int aWidth = m.TextWidth(u"\u3042");
    const qsizetype visited = lines.size();
    for (qsizetype k = 0; k < visited; ++k) {
        if (k > 0 && !hard[static_cast<size_t>(k - 1)] && !lines[k].isEmpty()) {
            for (int depth = 2; depth > 0; --depth) {
                if (lines[k].isEmpty() || lines[k - 1].isEmpty() || !kinsoku::IsNoLineStart(lines[k].front()))
                    break;
                const QChar moved = lines[k - 1].back();
                lines[k - 1].chop(1);
                lines[k].prepend(moved);
            }
        }
        if (hard[static_cast<size_t>(k)] || lines[k].isEmpty())
            continue;
        for (int depth = 2; depth > 0; --depth) {
            if (lines[k].isEmpty() || !kinsoku::IsNoLineEnd(lines[k].back()))
                break;
            const QString moved = lines[k].right(1);
            lines[k].chop(1);
            pushDown(k, moved);
        }
        if (m.TextWidth(lines[k]) > width) {
            const QString line = lines[k];
            qsizetype keep = line.size();
            qint64 prefix = 0;
            for (qsizetype j = 1; j <= line.size(); ++j) {
                prefix += m.TextWidth(QStringView(line).mid(j - 1, 1));
                if (prefix + aWidth > width) {
                    keep = j;
                    break;
                }
            }
            lines[k].truncate(keep);
            pushDown(k, line.mid(keep));
        }
    }
}

// --- the property ---

struct TDirection {
    const char* name;
    TFontAngle angle;
    bool longKana;
    const char* face;
};

std::uint32_t seedFromEnvironment() {
    bool ok = false;
    const uint seed = qEnvironmentVariable("SORVELA_KINSOKU_SEED").toUInt(&ok);
    return ok ? seed : 20261012u;
}

TEST(KinsokuProperty, NoSoftBreakBreaksARuleItCouldKeep) {
    const std::uint32_t seed = seedFromEnvironment();
    const int kTexts = 150;
    const TDirection directions[] = {
        {"horizontal", faSide, false, "ＭＳ ゴシック"},
        {"horizontal proportional", faSide, false, "ＭＳ Ｐ明朝"},
        {"vertical", faLong, false, "ＭＳ 明朝"},
        {"vertical with kanji numerals", faLong, true, "ＭＳ Ｐゴシック"},
    };
    TTextMaker maker(seed);
    std::mt19937 widths(seed ^ 0x9e3779b9u);
    int checked = 0, faults = 0, kept = 0, mended = 0;
    std::vector<std::string> found;
    TExcused excused;
    for (int t = 0; t < kTexts; ++t) {
        const QString text = maker.Text();
        for (const TDirection& d : directions) {
            TFontMeasurer m(96);
            TTextSettings s;
            s.FontAngle = d.angle;
            s.LongKanaCheck = d.longKana;
            TTextLayout layout(s, m);
            layout.SelectFont(u8(d.face), false, false, 18, bmLayout);
            QString converted = text;
            for (QChar& c : converted)
                c = layout.ConvertChar(c);
            const int full = m.TextWidth(u"\u3042");
            for (int chars = 2; chars <= 40; ++chars) {
                const int width = chars * full + std::uniform_int_distribution<int>(0, full - 1)(widths);
                const QStringList greedy = layout.BreakLines(text, width);
                TTextSettings withRules = s;
                withRules.KinsokuCheck = true;
                const QStringList lines = TTextLayout(withRules, m).BreakLines(text, width);
                ++checked;
                const std::string fault = faultOf(converted, lines, width, m, TLeniency::Unmendable, &excused);
                if (!fault.empty()) {
                    ++faults;
                    if (found.size() < 10) {
                        std::ostringstream out;
                        out << "seed " << seed << ", " << d.name << " " << d.face << ", width " << width << " ("
                            << chars << " characters): " << fault << "\n  text:  " << str(text)
                            << "\n  lines: " << shown(lines);
                        found.push_back(out.str());
                    }
                }
                // Where the former pass already gave sound lines, they are kept.
                std::string why;
                const auto greedyBreaks = breaksOf(converted, greedy, why);
                ASSERT_TRUE(greedyBreaks) << why;
                std::vector<bool> hard;
                for (const TBreak& b : *greedyBreaks)
                    hard.push_back(b.hard);
                hard.push_back(converted.endsWith(u8("\r\n")));
                QStringList former = greedy;
                formerPass(former, hard, width, m);
                if (faultOf(converted, former, width, m).empty()) {
                    ++kept;
                    EXPECT_TRUE(lines == former) << "seed " << seed << ", " << d.name << ", width " << width
                                             << "\n  text: " << str(text) << "\n  former: " << shown(former)
                                             << "\n  now:    " << shown(lines);
                } else {
                    ++mended;
                }
            }
        }
    }
    for (const std::string& f : found)
        ADD_FAILURE() << f;
    EXPECT_EQ(faults, 0);
    // A run that may not be parted fills a line only in a box a few characters wide.
    EXPECT_LE(excused.widest, 3);
    std::cout << "[ kinsoku  ] seed " << seed << ": " << kTexts << " texts, " << checked
              << " text and width pairs checked; the former pass was sound for " << kept << " and broke the rules for "
              << mended << "; breaks let off: " << excused.depth << " for the depth, " << excused.whole
              << " for a whole line (boxes up to " << excused.widest << " characters)\n";
}

} // namespace
