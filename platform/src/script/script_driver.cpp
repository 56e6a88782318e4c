// The dialog-script driver: whenever the active dialog's modal loop has nothing to do, the next
// line acts on that dialog. Clicks, slides and keys are posted to the dialog's frame as the input
// messages the display would post for a person, so the controls' own window procedures handle
// them; expectations read the controls' state. A failure closes every dialog without a result.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>

#include "controls/control_state.h"
#include "dialog/dialog_internal.h"
#include "dialog/dialog_view.h"
#include "script/script_parser.h"
#include "somnara/script.h"
#include "window/window_title.h"

namespace somnara::platform {

namespace {

using controls::Kind;
using dialog::DialogRecord;
using script::Command;
using script::CommandKind;

// The one run shared by all functions here: LoadDialogScript replaces it, Step works through it,
// and FinishDialogScript hands out its outcome. `next` is the index of the first command not yet
// started. Once the outcome has a nonzero status, Step carries out nothing more until another
// script is loaded.
struct ScriptRun {
    std::string name;
    std::vector<Command> commands;
    size_t next = 0;
    bool running = false;
    ScriptOutcome outcome;
} run;

std::string LinePrefix(const Command& c) {
    return "script " + run.name + " line " + std::to_string(c.line) + ": ";
}

// The first failure wins: later ones return at once, so the message names the line that broke the
// run. The callers use status 2 for a line that cannot be carried out and 4 for an expectation
// that is not met; Step sets 3 itself when the lines run out.
void Fail(int status, const Command& c, const std::string& what) {
    if (run.outcome.status) return;
    run.outcome.status = status;
    run.outcome.message = LinePrefix(c) + what;
    dialog::AbandonAllDialogs();
}

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

std::string Hex(ULONG rgb) {
    // The mask leaves at most six digits, which fit with the terminator.
    char text[8];
    std::snprintf(text, sizeof text, "%06X", (unsigned)(rgb & 0xFFFFFF));
    return text;
}

// Posts input to the frame at a point of the control (its own pixels, origin top left).
void PostMouse(const DialogRecord& d, HWND control, ULONG msg, int x, int yFromTop) {
    // The position is relative to the control's parent and is used as a frame coordinate, which
    // holds for direct children of the frame.
    SWP swp{};
    WinQueryWindowPos(control, &swp);
    LONG fx = swp.x + x;
    // Window coordinates grow upwards, so the offset from the top is turned round. A control at y
    // 100 with height 20 gets 119 for its top pixel row (0) and 100 for its bottom one (19).
    LONG fy = swp.y + (swp.cy - 1 - yFromTop);
    // Posting only queues the message: the control has not reacted yet when this returns, so its
    // effect can be checked only by a later script line.
    WinPostMsg(d.frame, msg, MPFROM2SHORT(fx, fy), nullptr);
}

void PostKey(const DialogRecord& d, const input::CharMessage& key) {
    WinPostMsg(d.frame, WM_CHAR, MPFROMSHORT(key.flags),
               MPFROM2SHORT(key.character, key.virtualKey));
}

void PostKey(const DialogRecord& d, input::Key key) {
    PostKey(d, input::ToCharMessage({.key = key}));
}

// What a control is, with its article, for messages.
const char* KindName(HWND control) {
    const controls::ControlState* s = controls::StateOf(control);
    if (!s) return "a window";
    switch (s->kind) {
    case Kind::PushButton:
        return "a push button";
    case Kind::CheckBox:
        return "a check box";
    case Kind::RadioButton:
        return "a radio button";
    case Kind::Slider:
        return "a slider";
    case Kind::SpinButton:
        return "a spin button";
    case Kind::EntryField:
        return "an entry field";
    case Kind::DropDownList:
        return "a drop-down list";
    case Kind::Text:
        return "a static text";
    case Kind::FilledRect:
        return "a colour rectangle";
    case Kind::FrameRect:
        return "an outline rectangle";
    case Kind::GroupBox:
        return "a group box";
    }
    return "a control";
}

// A window without control state matches no kind. A true result therefore also proves that StateOf
// returns a state, and callers dereference it afterwards without a further check.
bool IsKind(HWND control, std::initializer_list<Kind> kinds) {
    const controls::ControlState* s = controls::StateOf(control);
    if (!s) return false;
    for (Kind k : kinds)
        if (s->kind == k) return true;
    return false;
}

std::string WrongKind(const Command& c, HWND control, const char* wanted) {
    return "control " + std::to_string(c.id) + " is " + KindName(control) + ", not " + wanted;
}

void Dump(const DialogRecord& d) {
    // The listing is collected first and written in one piece, then flushed, so it is already out
    // if a later line ends the program.
    std::ostringstream out;
    out << "dialog " << d.templateId << " " << Quoted(window::WindowText(d.frame))
        << (d.isMessageBox ? " messagebox" : "") << "\n";
    for (HWND c : d.controls) {
        dialog::ControlView v = dialog::TakeControlView(c);
        // The id 0xFFFF is shown as a dash instead of 65535.
        out << "  " << (v.id == 0xFFFF ? std::string("-") : std::to_string(v.id)) << " "
            << controls::KindName(v.kind) << " " << Quoted(v.text)
            << " enabled=" << (v.enabled ? 1 : 0);
        if (!v.visible) out << " hidden";
        if (v.kind == Kind::CheckBox || v.kind == Kind::RadioButton)
            out << " checked=" << (v.checked ? 1 : 0);
        if (v.kind == Kind::Slider) out << " value=" << v.state.slider.arm;
        if (v.kind == Kind::SpinButton) out << " value=" << v.state.spin.value;
        if (v.kind == Kind::FilledRect || v.kind == Kind::FrameRect)
            out << " color=" << (v.hasForeground ? Hex(v.foreground) : std::string("none"));
        if (v.kind == Kind::PushButton && v.isDefault) out << " default";
        if (v.focused) out << " focused";
        out << "\n";
    }
    std::cout << out.str() << std::flush;
}

// Both sides are compared as finished text, so callers must format them alike. A script colour of
// ff8000 still matches, because it was parsed to a number and both sides go through Hex.
void Expect(const Command& c, const std::string& what, const std::string& expected,
            const std::string& actual) {
    if (expected != actual)
        Fail(4, c, "expect " + what + ": expected " + expected + ", actual " + actual);
}

void ExpectItem(const Command& c, const DialogRecord& d, HWND control) {
    const std::string what = std::to_string(c.id) + " " + script::PropertyName(c.property);
    switch (c.property) {
    case script::ItemProperty::Text:
        Expect(c, what, Quoted(c.text), Quoted(window::WindowText(control)));
        return;
    case script::ItemProperty::Enabled:
        // The parser admits only 0 or 1 here, so the window's answer is reduced to the same two
        // values before comparing.
        Expect(c, what, std::to_string(c.number),
               std::to_string(WinIsWindowEnabled(control) ? 1 : 0));
        return;
    case script::ItemProperty::Checked:
        if (!IsKind(control, {Kind::CheckBox, Kind::RadioButton}))
            return Fail(2, c, WrongKind(c, control, "a check box or radio button"));
        Expect(c, what, std::to_string(c.number),
               std::to_string(controls::StateOf(control)->checked ? 1 : 0));
        return;
    case script::ItemProperty::Value: {
        // This may be null; it is dereferenced only after IsKind has accepted the control.
        const controls::ControlState* s = controls::StateOf(control);
        if (IsKind(control, {Kind::Slider}))
            return Expect(c, what, std::to_string(c.number), std::to_string(s->slider.arm));
        if (IsKind(control, {Kind::SpinButton}))
            return Expect(c, what, std::to_string(c.number), std::to_string(s->spin.value));
        return Fail(2, c, WrongKind(c, control, "a slider or spin button"));
    }
    case script::ItemProperty::Color: {
        if (!IsKind(control, {Kind::FilledRect, Kind::FrameRect}))
            return Fail(2, c, WrongKind(c, control, "a colour rectangle"));
        dialog::ControlView v = dialog::TakeControlView(control);
        // The word "none" can never equal six hex digits, so a control without a foreground colour
        // fails every colour expectation.
        Expect(c, what, Hex(c.color), v.hasForeground ? Hex(v.foreground) : "none");
        return;
    }
    }
    (void)d;
}

// Execute has already checked that the control is a slider, so its state exists. Unlike Type and
// Select, this does not ask whether the control is enabled; the input is posted either way.
void Slide(const Command& c, const DialogRecord& d, HWND control) {
    const controls::ControlState* s = controls::StateOf(control);
    const controls::SliderModel& m = s->slider;
    // Positions count from zero: a slider with 11 increments accepts 0 to 10. The parser could not
    // check this, as it does not know the slider.
    if (c.position < 0 || c.position >= m.increments)
        return Fail(2, c,
                    "slide: position " + std::to_string(c.position) + " is outside 0.." +
                        std::to_string(m.increments - 1) + " of slider " + std::to_string(c.id));
    SWP swp{};
    WinQueryWindowPos(control, &swp);
    controls::SliderGeometry g = m.Geometry(swp.cx, swp.cy);
    // Halfway down the arm, measured from the top as PostMouse expects, so that the press lands on
    // the arm itself.
    int y = (g.armTop + g.armBottom) / 2;
    // A drag takes all three messages in this order: press on the arm where it stands now, move to
    // the target, release there. Nothing is handled in between, so `m.arm` is still the starting
    // position.
    PostMouse(d, control, WM_BUTTON1DOWN, m.ArmCenterX(g, m.arm), y);
    PostMouse(d, control, WM_MOUSEMOVE, m.ArmCenterX(g, c.position), y);
    PostMouse(d, control, WM_BUTTON1UP, m.ArmCenterX(g, c.position), y);
}

// Replaces the whole content instead of adding to it. With an empty text only the deleting keys
// are posted, which clears the field.
void Type(const Command& c, const DialogRecord& d, HWND control) {
    if (!WinIsWindowEnabled(control)) return; // nobody can type into a disabled field
    // The keys go to the frame and not to the control, so the focus has to be on the control
    // before they are handled.
    WinSetFocus(HWND_DESKTOP, control);
    // Backspace deletes to the left, so the cursor must first stand behind the last character.
    PostKey(d, input::Key::End);
    // The length is read once, before any queued key takes effect: "abc" gives three Backspaces.
    for (size_t i = window::WindowText(control).size(); i > 0; --i)
        PostKey(d, input::Key::Backspace);
    for (char ch : c.text)
        PostKey(d, input::ToCharMessage(input::TypedCharacter(ch)));
}

void Select(const Command& c, const DialogRecord& d, HWND control) {
    const controls::ControlState* s = controls::StateOf(control);
    int target = -1;
    // The comparison is exact, including case. The search does not stop at a match, so of equal
    // items the last one is chosen: A, B, A with the text A gives index 2.
    for (size_t i = 0; i < s->list.items.size(); ++i)
        if (s->list.items[i] == c.text) target = (int)i;
    // Checked before the enabled state, so an unknown item fails the script even when the list is
    // disabled.
    if (target < 0)
        return Fail(2, c,
                    "select: drop-down list " + std::to_string(c.id) + " has no item " +
                        Quoted(c.text));
    if (!WinIsWindowEnabled(control)) return; // a disabled list does not open
    // Sent and not posted, because the answer is needed now to count the arrow keys. A negative
    // result means that nothing is selected.
    int current = LONGFROMMR(WinSendMsg(control, LM_QUERYSELECTION, nullptr, nullptr));
    WinSetFocus(HWND_DESKTOP, control);
    // Without a selection there is no place to count from; Home goes to the first item, and
    // counting goes on from index 0 although the key is still queued.
    if (current < 0) {
        PostKey(d, input::Key::Home);
        current = 0;
    }
    // At most one of the two loops runs. From item 1 to item 4 three Downs are posted, from 4 to 1
    // three Ups, and none when the item is already selected.
    for (; current < target; ++current)
        PostKey(d, input::Key::Down);
    for (; current > target; --current)
        PostKey(d, input::Key::Up);
}

// Works in two stages: commands that concern the dialog as a whole return from the first switch,
// and the rest share one control lookup before the second. A new command without a control id
// belongs in the first, or it fails at the lookup.
void Execute(const Command& c, DialogRecord& d) {
    switch (c.kind) {
    case CommandKind::Key:
        PostKey(d, c.key);
        return;
    case CommandKind::Dump:
        Dump(d);
        return;
    case CommandKind::Shot:
        // Opening for append tests whether the file can be written without emptying an existing
        // one, and gives a system reason for the message. A missing file is created empty by this.
        if (FILE* probe = std::fopen(c.text.c_str(), "ab")) {
            std::fclose(probe);
        } else {
            return Fail(2, c, "shot: cannot write " + c.text + ": " + std::strerror(errno));
        }
        if (!dialog::WriteDialogPicture(d.frame, c.text.c_str()))
            Fail(2, c, "shot: cannot write " + c.text);
        return;
    case CommandKind::ExpectCaption:
        Expect(c, "caption", Quoted(c.text), Quoted(window::WindowText(d.frame)));
        return;
    case CommandKind::ExpectMessage:
        // Counts as a failed expectation, not as a line that cannot be carried out, hence status
        // 4.
        if (!d.isMessageBox)
            return Fail(4, c,
                        "expect message: expected " + Quoted(c.text) +
                            ", actual no message box (the active dialog is " +
                            Quoted(window::WindowText(d.frame)) + ")");
        Expect(c, "message", Quoted(c.text), Quoted(d.messageText));
        return;
    default:
        break;
    }
    HWND control = dialog::ControlById(d, c.id);
    if (!control)
        return Fail(2, c,
                    "no control " + std::to_string(c.id) + " in the dialog " +
                        Quoted(window::WindowText(d.frame)));
    switch (c.kind) {
    case CommandKind::Click: {
        if (!IsKind(control, {Kind::PushButton, Kind::CheckBox, Kind::RadioButton}))
            return Fail(2, c, WrongKind(c, control, "a button, check box or radio button"));
        SWP swp{};
        WinQueryWindowPos(control, &swp);
        // Press and release hit the same middle point; a control of 80 by 24 is clicked at 40, 12.
        PostMouse(d, control, WM_BUTTON1DOWN, swp.cx / 2, swp.cy / 2);
        PostMouse(d, control, WM_BUTTON1UP, swp.cx / 2, swp.cy / 2);
        return;
    }
    case CommandKind::Slide:
        if (!IsKind(control, {Kind::Slider})) return Fail(2, c, WrongKind(c, control, "a slider"));
        return Slide(c, d, control);
    case CommandKind::Type:
        if (!IsKind(control, {Kind::EntryField, Kind::SpinButton}))
            return Fail(2, c, WrongKind(c, control, "an entry field or spin button"));
        return Type(c, d, control);
    case CommandKind::Select:
        if (!IsKind(control, {Kind::DropDownList}))
            return Fail(2, c, WrongKind(c, control, "a drop-down list"));
        return Select(c, d, control);
    case CommandKind::Focus: {
        const controls::ControlState* s = controls::StateOf(control);
        if (!s || !controls::TakesFocus(s->kind))
            return Fail(2, c,
                        "control " + std::to_string(c.id) + " is " + KindName(control) +
                            ", which cannot take the focus");
        // A disabled control is passed over without failing the script.
        if (WinIsWindowEnabled(control)) WinSetFocus(HWND_DESKTOP, control);
        return;
    }
    case CommandKind::ExpectItem:
        ExpectItem(c, d, control);
        return;
    default:
        return;
    }
}

// The modal loops' idle hook: one line for the active dialog.
bool Step() {
    // False means that no line was consumed. Without an active dialog the line stays in place and
    // waits for the next one to open.
    if (!run.running || run.outcome.status) return false;
    DialogRecord* active = dialog::ActiveDialog();
    if (!active) return false;
    // Reached only when a dialog is still open after the last line's input was handled. A script
    // whose last line closes the dialog does not get here.
    if (run.next >= run.commands.size()) {
        run.outcome.status = 3;
        run.outcome.message = "script " + run.name + ": ended while the dialog " +
                              Quoted(window::WindowText(active->frame)) + " is still open";
        dialog::AbandonAllDialogs();
        return true;
    }
    // The copy stays valid whatever happens to `run` meanwhile. The index moves on before the line
    // is carried out, so a modal loop started from within it would take the following line and not
    // repeat this one.
    const Command c = run.commands[run.next++];
    Execute(c, *active);
    return true;
}

} // namespace

ScriptOutcome LoadDialogScript(const std::string& text, const std::string& name) {
    // Clears the commands, position and outcome of an earlier script.
    run = ScriptRun{};
    run.name = name;
    script::ParsedScript parsed = script::ParseScript(text);
    ScriptOutcome outcome;
    // A bad line anywhere stops the script from being loaded: the good lines before it are not
    // kept, and the error is reported only through the returned outcome.
    if (parsed.error) {
        outcome.status = 2;
        outcome.message = "script " + name + " line " + std::to_string(parsed.error->line) + ": " +
                          parsed.error->message;
        return outcome;
    }
    run.commands = std::move(parsed.commands);
    return outcome;
}

// Does not rewind: the run goes on from `next`, which is 0 after loading, so LoadDialogScript has
// to come first.
void StartDialogScript() {
    run.running = true;
    dialog::SetIdleHook(Step);
}

ScriptOutcome FinishDialogScript() {
    // The hook goes first, so no modal loop can take another line while the result is settled.
    dialog::SetIdleHook(nullptr);
    run.running = false;
    // Lines left over count as a failure, unless an earlier one is already recorded. With five
    // commands and `next` at 3, the message names the script line of the fourth.
    if (!run.outcome.status && run.next < run.commands.size()) {
        const Command& c = run.commands[run.next];
        run.outcome.status = 2;
        run.outcome.message = LinePrefix(c) + "no dialog is open any more for this line";
    }
    return run.outcome;
}

} // namespace somnara::platform
