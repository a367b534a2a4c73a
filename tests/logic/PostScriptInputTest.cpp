// PostScript input to the conversions: which files are PostScript, what ImageMagick's
// policy lets it read, and the Ghostscript command lines that stand in for convert.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exec/PostScriptInput.h"
#include "support/Platform.h"

namespace {
// The whole extension is compared without regard to case: "epsf" and "epsi" count as EPS, but
// "epsx" does not. An empty coder means that the file is neither PostScript nor PDF.
TEST(PostScriptInput, PostScriptAndPdfFilesByTheirExtension) {
  const struct {
    const char* extension;
    const char* coder;
  } cases[] = {
      {"eps", "EPS"}, {"EPS", "EPS"}, {"epsf", "EPS"}, {"epsi", "EPS"}, {"ps", "PS"}, {"Ps", "PS"},
      {"pdf", "PDF"}, {"jpg", ""},    {"png", ""},     {"", ""},        {"epsx", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PostScriptCoder(c.extension), wxString(c.coder)) << c.extension;
}

// `convert -list policy` as Debian 12's ImageMagick 6 prints it (its policy.xml unchanged).
const char* const kDebianPolicy =
    "Path: /etc/ImageMagick-6/policy.xml\n"
    "  Policy: Resource\n    name: disk\n    value: 1GiB\n"
    "  Policy: Coder\n    rights: None \n    pattern: URL\n"
    "  Policy: Path\n    rights: None \n    pattern: @*\n"
    "  Policy: Coder\n    rights: None \n    pattern: PS\n"
    "  Policy: Coder\n    rights: None \n    pattern: PS2\n"
    "  Policy: Coder\n    rights: None \n    pattern: PS3\n"
    "  Policy: Coder\n    rights: None \n    pattern: EPS\n"
    "  Policy: Coder\n    rights: None \n    pattern: PDF\n"
    "  Policy: Coder\n    rights: None \n    pattern: XPS\n"
    "\n"
    "Path: [built-in]\n  Policy: Undefined\n    rights: None \n";

// Feeds policy listings as text to PolicyLetsRead, so no ImageMagick is needed. Rules are read
// from top to bottom, a later match overrides an earlier one, and a coder that no rule names may
// be read.
TEST(PostScriptInput, ThePolicysLastMatchingCoderRuleDecides) {
  const std::string onlyPs = "Path: p\n  Policy: Coder\n    rights: None \n    pattern: PS\n";
  // A pattern in braces names several coders at once. PS is not in this list, so it stays readable
  // although EPS is refused.
  const std::string braces =
      "Path: p\n  Policy: Coder\n    rights: None \n    pattern: {GIF,EPS,PDF}\n";
  // The second path comes after Debian's rules and opens PS and EPS again; PDF is not in its
  // pattern and stays refused.
  const std::string reopened = std::string(kDebianPolicy) +
                               "Path: q\n  Policy: Coder\n    rights: Read Write \n"
                               "    pattern: {PS,EPS}\n";
  // The star matches each coder, so PDF is refused without being named.
  const std::string everything = "Path: p\n  Policy: Coder\n    rights: None \n    pattern: *\n";
  // The rights must include reading: a rule that grants only Write refuses the input.
  const std::string writeOnly = "Path: p\n  Policy: Coder\n    rights: Write \n    pattern: PDF\n";
  // A rule of another domain says nothing about coders, even if its pattern looks like one.
  const std::string otherDomain = "Path: p\n  Policy: Path\n    rights: None \n    pattern: EPS\n";
  const struct {
    // The Debian listing also ends in an Undefined rule without rights. It must not count as a
    // coder rule, or PNG would be refused there.
    std::string listed;
    const char* coder;
    bool reads;
  } cases[] = {
      {kDebianPolicy, "EPS", false},
      {kDebianPolicy, "PS", false},
      {kDebianPolicy, "PDF", false},
      {kDebianPolicy, "PNG", true},
      {"", "EPS", true},       // nothing said: allowed (Windows)
      {onlyPs, "EPS", false},  // EPS is read through the PS coder too
      {onlyPs, "PDF", true},
      {braces, "EPS", false},
      {braces, "PDF", false},
      {braces, "PS", true},
      {reopened, "EPS", true},
      {reopened, "PS", true},
      {reopened, "PDF", false},
      {everything, "PDF", false},
      {writeOnly, "PDF", false},
      {otherDomain, "EPS", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PolicyLetsRead(c.listed, c.coder), c.reads) << c.coder << " under\n" << c.listed;
}

// The names reach Ghostscript whole: never as a switch or a file of arguments, and a "%" in
// the output name is a "%", not a page number.
TEST(PostScriptInput, GhostscriptGetsEachNameAsAFile) {
  // The input and the output name are changed by different rules. "fig 50%.eps" goes in as it is,
  // but its output becomes "fig 50%%.png". A leading "-" or "@" gets "./" only on the input,
  // because the output name is glued to its switch and cannot start an argument.
  const struct {
    const char* name;
    const char* output;
    const char* input;   // as passed
    const char* outArg;  // as passed
    // Null where only the argument list is checked.
    const char* shown;
  } cases[] = {
      {"c.eps", "c.png", "c.eps", "-sOutputFile=c.png",
       "/usr/bin/gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -dEPSCrop -dTextAlphaBits=4 "
       "-dGraphicsAlphaBits=4 -r72 '-sOutputFile=c.png' -f c.eps"},
      {"fig 50%.eps", "fig 50%.png", "fig 50%.eps", "-sOutputFile=fig 50%%.png",
       "/usr/bin/gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -dEPSCrop -dTextAlphaBits=4 "
       "-dGraphicsAlphaBits=4 -r72 '-sOutputFile=fig 50%%.png' -f 'fig 50%.eps'"},
      {"-x.eps", "-x.png", "./-x.eps", "-sOutputFile=-x.png", nullptr},
      {"@args.eps", "@args.png", "./@args.eps", "-sOutputFile=@args.png", nullptr},
  };
  for (const auto& c : cases) {
    // The last argument is the resolution, which becomes "-r72" in the expected list.
    const CommandLine cmd = GhostscriptPngCommandFor("/usr/bin/gs", c.name, c.output, 72);
    // The order matters: the switches have to come before the input file, because Ghostscript
    // works through its arguments from left to right.
    const std::vector<std::string> expected = {"/usr/bin/gs",
                                               "-q",
                                               "-dSAFER",
                                               "-dBATCH",
                                               "-dNOPAUSE",
                                               "-sDEVICE=png16m",
                                               "-dEPSCrop",
                                               "-dTextAlphaBits=4",
                                               "-dGraphicsAlphaBits=4",
                                               "-r72",
                                               c.outArg,
                                               "-f",
                                               c.input};
    EXPECT_EQ(cmd.argv, expected) << c.name;
    // The shown line is quoted for a POSIX shell in these cases, so Windows compares only the
    // argument list.
    if (c.shown && !kOnWindows) {
      EXPECT_EQ(cmd.shown, wxString(c.shown)) << cmd.shown.utf8_str().data();
    }
  }
  // The way to EPS has no resolution, crop or smoothing switches, as eps2write is given no pixel
  // size. A blank in a name needs no quoting in argv, where each name is an entry of its own.
  const CommandLine eps = GhostscriptEpsCommandFor("gs", "my doc.pdf", "my doc.eps");
  EXPECT_EQ(eps.argv, (std::vector<std::string>{"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE",
                                                "-sDEVICE=eps2write", "-sOutputFile=my doc.eps",
                                                "-f", "my doc.pdf"}));
}
}  // namespace
