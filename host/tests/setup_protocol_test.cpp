// The setup request of every module through the host: OK gives 1 and stores the record, Cancel and
// Escape give 0 and store nothing; and the script driver's answers to bad scripts.
#include "setup_harness.h"

namespace somnara_test {
namespace {

// Drives the setup command through scripts in a fresh sandbox and checks the exit status, the last
// output line and the stored record. Exit status and dialog result are separate: status 0 means
// the script ran to its end, while the dialog's 1 or 0 is the last line printed. Most tests fetch
// a baseline with DefaultRecord before the script runs and compare StoredRecord with it
// afterwards, so that order matters. Two tables feed the parameterised tests, one with a row per
// module and one with a row per faulty script.
struct ModuleCase {
    const char* module;
    const char* title;
};

// The first string is the command line argument and also the test name suffix, so it must be
// unique and made of letters, digits or underscores. The second finds the stored record and,
// followed by " configuration", is the dialog's caption.
const ModuleCase kModules[] = {
    {"ambrel", "Ambrel (DIVE)"},   {"tarsel", "Tarsel (DIVE)"}, {"dastrel", "Dastrel (DIVE)"},
    {"feltrix", "Feltrix (DIVE)"}, {"harnow", "Harnow (DIVE)"}, {"jorvel", "Jorvel (DIVE)"},
    {"kessith", "Kessith (DIVE)"}, {"fluid", "Fluid (DIVE)"},   {"lorimet", "Lorimet (DIVE)"},
    {"blobs", "Blobs (DIVE)"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ModuleCase; without it a failing case is shown as raw bytes.
void PrintTo(const ModuleCase& c, std::ostream* os) {
    *os << c.module;
}

class SetupProtocol : public ::testing::TestWithParam<ModuleCase> {};

TEST_P(SetupProtocol, OkWithModuleDisabledStoresZeroAndReturnsOne) {
    HostSandbox box;
    std::vector<uint8_t> before = DefaultRecord(box, GetParam().module, GetParam().title);
    ASSERT_FALSE(before.empty());
    // The click on 101 toggles, so the test only means something when the module starts enabled;
    // from 0 the same script would switch it on.
    ASSERT_EQ(Word(before, 40), 1u);
    Outcome ok = RunSetupScript(box, GetParam().module,
                                std::string("expect caption ") + GetParam().title +
                                    " configuration\nexpect 101 checked 1\nclick 101\nclick 100\n");
    ASSERT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(LastLine(ok), "1");
    std::vector<uint8_t> after = StoredRecord(box, GetParam().title).value();
    EXPECT_EQ(Word(after, 40), 0u);
    // Going from 1 to 0 changes just the low byte of the word, at offset 40. With that byte put
    // back, one comparison of the whole records covers every other byte.
    after[40] = before[40];
    EXPECT_EQ(after, before) << "nothing else changes";
}

TEST_P(SetupProtocol, CancelAndEscapeStoreNothingAndReturnZero) {
    // The click on 101 comes first so that there is a pending change to throw away; without it the
    // records would match even if closing stored them. Each way of closing gets its own sandbox,
    // so the second cannot lean on the first.
    for (const char* close : {"click 2\n", "key ESCAPE\n"}) {
        HostSandbox box;
        std::vector<uint8_t> before = DefaultRecord(box, GetParam().module, GetParam().title);
        Outcome cancelled =
            RunSetupScript(box, GetParam().module, std::string("click 101\n") + close);
        ASSERT_EQ(cancelled.status, 0) << close << cancelled.err;
        EXPECT_EQ(LastLine(cancelled), "0") << close;
        EXPECT_EQ(StoredRecord(box, GetParam().title).value(), before) << close;
    }
}

// A plain round trip through the dialog: a field that is lost, rounded or clamped between loading
// and storing shows up as a byte difference, even though nobody touched a control.
TEST_P(SetupProtocol, OkWithoutChangesWritesTheRecordBackAsItWas) {
    HostSandbox box;
    std::vector<uint8_t> before = DefaultRecord(box, GetParam().module, GetParam().title);
    Outcome ok = RunSetupScript(box, GetParam().module, "key ENTER\n");
    ASSERT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(LastLine(ok), "1");
    EXPECT_EQ(StoredRecord(box, GetParam().title).value(), before);
}

// The generator names each case after its module, so a failure reads as ambrel or tarsel instead
// of a bare index.
INSTANTIATE_TEST_SUITE_P(EveryModule, SetupProtocol, ::testing::ValuesIn(kModules),
                         [](const auto& info) { return std::string(info.param.module); });

// Both runs share one sandbox, so the second dialog opens after a cancelled first one and must
// still show the box unticked.
TEST(StubSetup, CheckBoxIsDisabledEscapeGivesZeroOkGivesOneAndStoresDisabled) {
    HostSandbox box;
    Outcome escaped = RunSetupFile(box, "pellow", "stub_dialog.script");
    ASSERT_EQ(escaped.status, 0) << escaped.err;
    EXPECT_EQ(LastLine(escaped), "0");
    Outcome ok = RunSetupScript(box, "pellow", "expect 101 checked 0\nkey ENTER\n");
    ASSERT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(LastLine(ok), "1");
    std::vector<uint8_t> record = StoredRecord(box, "Zzzz Velvane stub (DIVE)").value();
    // Asserted, not expected, because the next line reads at offset 40 and a shorter record would
    // not hold it.
    ASSERT_EQ(record.size(), 44u);
    EXPECT_EQ(Word(record, 40), 0u);
}

// In the table below, status 2 goes with a script that cannot be read or carried out, 3 with one
// that ends while a dialog is open, and 4 with an expectation that does not hold.
struct BadScript {
    const char* name;
    const char* script;
    int status;
    const char* message; // part of the one line on standard error
};

const BadScript kBadScripts[] = {
    {"UnknownCommand", "# first\nexpect 101 checked 1\nclikc 100\n", 2,
     "line 3: unknown command 'clikc'"},
    {"UnknownId", "click 4242\n", 2, "line 1: no control 4242"},
    {"ClickOnSlider", "click 103\n", 2, "line 1: control 103 is a slider, not a button"},
    {"TypeIntoCheckBox", "type 101 7\n", 2, "line 1: control 101 is a check box, not an entry"},
    {"SlideEntryField", "slide 111 3\n", 2, "line 1: control 111 is an entry field, not a slider"},
    {"SelectFromButton", "select 100 x\n", 2, "line 1: control 100 is a push button"},
    {"ValueOfText", "expect 106 value 1\n", 2, "line 1: control 106 is a colour rectangle"},
    {"SlideTooFar", "slide 103 100\n", 2, "line 1: slide: position 100 is outside 0..99"},
    {"BadExpectValue", "expect 101 checked yes\n", 2, "line 1: expect 101 checked"},
    {"LeftOver", "click 2\nclick 100\n", 2, "line 2: no dialog is open any more"},
    {"EndsWhileOpen", "click 101\n", 3, "ended while the dialog \"Ambrel (DIVE) configuration\""},
    {"FailedExpect", "expect 101 checked 0\nclick 2\n", 4,
     "line 1: expect 101 checked: expected 0, actual 1"},
    {"FailedCaption", "expect caption Setup\n", 4,
     "expected \"Setup\", actual \"Ambrel (DIVE) configuration\""},
    {"MessageWithoutBox", "expect message hello\n", 4, "actual no message box"},
};

void PrintTo(const BadScript& c, std::ostream* os) {
    *os << c.name;
}

class BadScripts : public ::testing::TestWithParam<BadScript> {};

// The record must survive every row, including EndsWhileOpen, where 101 was already clicked when
// the script ran out.
TEST_P(BadScripts, EndWithTheirStatusAndOneLineNamingTheLine) {
    HostSandbox box;
    std::vector<uint8_t> before = DefaultRecord(box, "ambrel", "Ambrel (DIVE)");
    Outcome outcome = RunSetupScript(box, "ambrel", GetParam().script);
    EXPECT_EQ(outcome.status, GetParam().status) << outcome.err;
    // The count is asserted before errors[0] is used, because an empty error stream would leave
    // nothing to index.
    std::vector<std::string> errors = Lines(outcome.err);
    ASSERT_EQ(errors.size(), 1u) << outcome.err;
    EXPECT_NE(errors[0].find(GetParam().message), std::string::npos) << errors[0];
    EXPECT_EQ(StoredRecord(box, "Ambrel (DIVE)").value(), before);
}

INSTANTIATE_TEST_SUITE_P(Driver, BadScripts, ::testing::ValuesIn(kBadScripts),
                         [](const auto& info) { return std::string(info.param.name); });

// Nothing creates "none" in the new sandbox, so opening it fails, with the same status 2 as a
// malformed script.
TEST(SetupCommand, UnreadableScriptIsBadInput) {
    HostSandbox box;
    Outcome outcome = box.Run({"--headless", "setup", "ambrel", "--script", box.File("none")});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(Lines(outcome.err).size(), 1u) << outcome.err;
    EXPECT_NE(outcome.err.find("cannot read the script"), std::string::npos) << outcome.err;
}

TEST(SetupCommand, DumpListsTheControlsAndTheResultIsTheLastLine) {
    HostSandbox box;
    Outcome outcome = RunSetupScript(box, "lorimet", "dump\nclick 2\n");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("dialog 100 \"Lorimet (DIVE) configuration\""), std::string::npos)
        << outcome.out;
    // These are substring searches, so the order of the dumped lines is not checked.
    EXPECT_NE(outcome.out.find("101 checkbox \"~Module enabled\" enabled=1 checked=1 focused"),
              std::string::npos)
        << outcome.out;
    EXPECT_NE(outcome.out.find("102 slider \"\" enabled=1 value=2"), std::string::npos);
    EXPECT_NE(outcome.out.find("106 filledrect \"\" enabled=1 color=FF0000"), std::string::npos);
    // The dump shares standard output with the result, which therefore has to come after it.
    EXPECT_EQ(LastLine(outcome), "0");
}

} // namespace
} // namespace somnara_test
