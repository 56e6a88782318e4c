// Drawing a dialog snapshot with Dear ImGui on the display thread, in the look of the old desktop:
// grey faces, raised buttons, sunken fields, underlined mnemonic letters.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dialog/dialog_view.h"

namespace somnara::platform::dialog {

namespace {

using controls::Kind;

constexpr ImU32 Rgb(int r, int g, int b) {
    return IM_COL32(r, g, b, 255);
}
const ImU32 kFace = Rgb(204, 204, 204);
const ImU32 kLight = Rgb(255, 255, 255);
const ImU32 kShadow = Rgb(128, 128, 128);
const ImU32 kDark = Rgb(64, 64, 64);
const ImU32 kBlack = Rgb(0, 0, 0);
const ImU32 kFieldBack = Rgb(255, 255, 255);
const ImU32 kDisabledText = Rgb(140, 140, 140);
const ImU32 kSelectionBack = Rgb(0, 0, 128);

// Red is in bits 16 to 23, green in 8 to 15 and blue in the low byte. ImGui packs its colours in
// another order, so such a value has to pass through here before it is drawn.
ImU32 FromRgb(ULONG rgb) {
    return Rgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

ImVec2 V(float x, float y) {
    return ImVec2(x, y);
}

// Drawing in dialog pixels: callers count from the dialog's top left corner, and P adds the
// window's place because ImGui's draw list takes screen coordinates. The list belongs to ImGui, so
// a Painter is made anew for each drawing and not kept.
struct Painter {
    ImDrawList* dl;
    ImVec2 origin;

    ImVec2 P(float x, float y) const { return V(origin.x + x, origin.y + y); }

    void Fill(float x, float y, float w, float h, ImU32 c) const {
        dl->AddRectFilled(P(x, y), P(x + w, y + h), c);
    }
    // The second point is the last pixel of the line, not one past it, which is why Edge passes x
    // + w - 1 where Fill and Outline take a width.
    void Line(float x0, float y0, float x1, float y1, ImU32 c) const {
        dl->AddLine(P(x0 + 0.5f, y0 + 0.5f), P(x1 + 0.5f, y1 + 0.5f), c);
    }
    void Outline(float x, float y, float w, float h, ImU32 c) const {
        dl->AddRect(P(x + 0.5f, y + 0.5f), P(x + w - 0.5f, y + h - 0.5f), c);
    }
    // A 3D edge: light above and left, shadow below and right (raised), or the other way.
    void Edge(float x, float y, float w, float h, bool raised) const {
        ImU32 tl = raised ? kLight : kShadow, br = raised ? kShadow : kLight;
        // The light and dark pairs meet at two corners; the lower and right lines come second and
        // so lie on top there.
        Line(x, y, x + w - 1, y, tl);
        Line(x, y, x, y + h - 1, tl);
        Line(x, y + h - 1, x + w - 1, y + h - 1, br);
        Line(x + w - 1, y, x + w - 1, y + h - 1, br);
    }
    // The focus mark: single pixels, every second one, along the four sides of the box. Callers
    // give the box already inset or widened around what it marks.
    void Dotted(float x, float y, float w, float h, ImU32 c) const {
        for (float i = x; i < x + w; i += 2) {
            Fill(i, y, 1, 1, c);
            Fill(i, y + h - 1, 1, 1, c);
        }
        for (float j = y; j < y + h; j += 2) {
            Fill(x, j, 1, 1, c);
            Fill(x + w - 1, j, 1, 1, c);
        }
    }

    float TextWidth(const std::string& s) const { return ImGui::CalcTextSize(s.c_str()).x; }

    // One line of text with its mnemonic letter underlined; returns the drawn width.
    float MarkedText(float x, float y, const std::string& marked, ImU32 c) const {
        size_t at = std::string::npos;
        std::string plain = controls::StripMnemonic(marked, &at);
        dl->AddText(P(x, y), c, plain.c_str());
        // Without a mnemonic the index stays npos, and one equal to the length has no letter to
        // underline.
        if (at != std::string::npos && at < plain.size()) {
            float ux = x + TextWidth(plain.substr(0, at));
            float uw = TextWidth(plain.substr(at, 1));
            // The underline takes the last pixel row of the text's height, so it stays inside the
            // line and does not touch the next one in a wrapped text.
            float uy = y + ImGui::GetFontSize() - 1;
            Line(ux, uy, ux + uw - 1, uy, c);
        }
        return TextWidth(plain);
    }

    // Text in a box: DT_CENTER / DT_RIGHT, DT_VCENTER / DT_BOTTOM and DT_WORDBREAK.
    void BoxText(float x, float y, float w, float h, const std::string& marked, ULONG align,
                 ImU32 c) const {
        std::vector<std::string> lines;
        if (align & DT_WORDBREAK) {
            std::string line, word;
            // The added space ends the last word, so the loop puts it into a line like the others
            // and needs no extra step after it.
            std::string text = marked + " ";
            for (char ch : text) {
                if (ch != ' ') {
                    word += ch;
                    continue;
                }
                std::string tryLine = line.empty() ? word : line + " " + word;
                // Measured without the mnemonic mark, which takes no room when drawn. The test for
                // an empty line lets a word wider than the box stand on a line of its own, where
                // it is clipped. If five letters fit, "aa bb cc" becomes "aa bb" and "cc".
                if (!line.empty() && TextWidth(controls::StripMnemonic(tryLine)) > w) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = tryLine;
                }
                word.clear();
            }
            // The last line is still open when the loop ends. A text of spaces alone leaves it
            // empty and draws nothing.
            if (!line.empty()) lines.push_back(line);
        } else {
            lines.push_back(marked);
        }
        float lineHeight = ImGui::GetFontSize();
        // The block of lines is placed as a whole: two lines of 13 pixels in a box 40 high have a
        // total of 26 and start 7 below its top when centred. A block taller than the box starts
        // above it, and the clipping cuts both ends.
        float total = lineHeight * (float)lines.size();
        float top = y;
        if (align & DT_VCENTER)
            top = y + (h - total) / 2;
        else if (align & DT_BOTTOM)
            top = y + h - total;
        // Clips to the box within whatever clip is already set. It must be popped again below, or
        // all later drawing would stay confined to this box.
        dl->PushClipRect(P(x, y), P(x + w, y + h), true);
        for (size_t i = 0; i < lines.size(); ++i) {
            float lw = TextWidth(controls::StripMnemonic(lines[i]));
            float left = x;
            if (align & DT_CENTER)
                left = x + (w - lw) / 2;
            else if (align & DT_RIGHT)
                left = x + w - lw;
            // Whole pixels, because centring can give a half and the glyphs would then look
            // blurred.
            MarkedText(std::floor(left), std::floor(top + lineHeight * (float)i), lines[i], c);
        }
        dl->PopClipRect();
    }
};

ImU32 TextColor(const ControlView& c) {
    // Being disabled comes before any colour the program set. Only static text uses its foreground
    // colour here; the rectangles read theirs in DrawControl.
    if (!c.enabled) return kDisabledText;
    return c.hasForeground && c.kind == Kind::Text ? FromRgb(c.foreground) : kBlack;
}

void DrawPushButton(const Painter& p, const ControlView& c) {
    float x = (float)c.x, y = (float)c.y, w = (float)c.width, h = (float)c.height;
    p.Fill(x, y, w, h, kFace);
    if (c.isDefault) {
        p.Outline(x, y, w, h, kBlack);
        // The black border takes one pixel on each side, and the edge, the text and the focus mark
        // all follow the smaller box: 50 by 14 becomes 48 by 12.
        x += 1, y += 1, w -= 2, h -= 2;
    }
    p.Edge(x, y, w, h, !c.pressed);
    // A pressed button's label moves one pixel right and down with the sunken edge.
    float shift = c.pressed ? 1.0f : 0.0f;
    p.BoxText(x + shift, y + shift, w, h, c.text, DT_CENTER | DT_VCENTER, TextColor(c));
    if (c.focused) p.Dotted(x + 3, y + 3, w - 6, h - 6, kDark);
}

void DrawCheckOrRadio(const Painter& p, const ControlView& c) {
    float x = (float)c.x, y = (float)c.y, h = (float)c.height;
    float box = (float)controls::kCheckBoxSize;
    float by = std::floor(y + (h - box) / 2);
    ImU32 mark = c.enabled ? kBlack : kDisabledText;
    if (c.kind == Kind::CheckBox) {
        p.Fill(x, by, box, box, c.pressed ? kFace : kFieldBack);
        p.Edge(x, by, box, box, false);
        if (c.checked) {
            // The two strokes are fixed offsets from the box's corner, so another kCheckBoxSize
            // needs new points here, while the radio button's circles follow the size by
            // themselves.
            p.dl->AddLine(p.P(x + 2, by + 5), p.P(x + 4.5f, by + 8), mark, 2.0f);
            p.dl->AddLine(p.P(x + 4.5f, by + 8), p.P(x + 9, by + 2), mark, 2.0f);
        }
    } else {
        ImVec2 centre = p.P(x + box / 2, by + box / 2);
        p.dl->AddCircleFilled(centre, box / 2, c.pressed ? kFace : kFieldBack);
        p.dl->AddCircle(centre, box / 2, kShadow);
        if (c.checked) p.dl->AddCircleFilled(centre, box / 2 - 3, mark);
    }
    float tx = x + box + 5;
    float ty = std::floor(y + (h - ImGui::GetFontSize()) / 2);
    // The label is drawn first because its width is needed for the focus mark, which goes round
    // the label and leaves the box or circle out.
    float tw = p.MarkedText(tx, ty, c.text, TextColor(c));
    if (c.focused) p.Dotted(tx - 2, ty - 1, tw + 4, ImGui::GetFontSize() + 2, kDark);
}

void DrawSlider(const Painter& p, const ControlView& c) {
    const controls::SliderModel& m = c.state.slider;
    // Computed from the same size and by the same function as in the slider's mouse handling, so
    // the arm is hit where it is seen. A change to the geometry belongs in the model, not here.
    controls::SliderGeometry g = m.Geometry(c.width, c.height);
    float x = (float)c.x, y = (float)c.y;
    // Shaft, sunken, with the ribbon up to the arm.
    float sl = x + (float)g.shaftLeft - 3, sw = (float)(g.shaftRight - g.shaftLeft) + 7;
    // The shaft is drawn three pixels past the centres of the first and last increments: a span of
    // 87 pixels is drawn 94 wide.
    p.Fill(sl, y + (float)g.shaftTop, sw, (float)(g.shaftBottom - g.shaftTop), kFieldBack);
    // While dragging this follows the pointer, although the model's arm keeps its old increment
    // until the button is let go.
    int armX = m.DrawnArmCenterX(g);
    // The field holds the colour plus one, so that 0 can mean no ribbon and black is still
    // possible as 1; the 0x808081 set at creation is drawn as 0x808080.
    if (c.state.ribbonColor)
        p.Fill(sl + 1, y + (float)g.shaftTop + 1, (float)(armX - g.shaftLeft) + 2,
               (float)(g.shaftBottom - g.shaftTop) - 2, FromRgb((ULONG)(c.state.ribbonColor - 1)));
    p.Edge(sl, y + (float)g.shaftTop, sw, (float)(g.shaftBottom - g.shaftTop), false);
    // Ticks and scale texts.
    ImU32 ink = c.enabled ? kBlack : kDisabledText;
    for (int i = 0; i < m.increments; ++i) {
        // A slider that has not been given its scale has one increment but empty vectors, so the
        // index is checked against each vector and not only against the scale.
        int size = i < (int)m.tickSizes.size() ? m.tickSizes[(size_t)i] : 0;
        float tx = x + (float)m.ArmCenterX(g, i);
        // The end point is included, hence the minus one: a tick of size 5 covers five rows from
        // tickTop.
        if (size > 0) p.Line(tx, y + (float)g.tickTop, tx, y + (float)(g.tickTop + size - 1), ink);
        if (i < (int)m.scaleTexts.size() && !m.scaleTexts[(size_t)i].empty()) {
            const std::string& t = m.scaleTexts[(size_t)i];
            float tw = p.TextWidth(t);
            float left = std::clamp(tx - tw / 2, x, x + (float)c.width - tw);
            p.dl->AddText(p.P(std::floor(left), y + (float)g.textTop), ink, t.c_str());
        }
    }
    // The arm, raised.
    float ax = x + (float)(armX - g.armWidth / 2);
    float ay = y + (float)g.armTop, ah = (float)(g.armBottom - g.armTop);
    // The arm comes after the shaft and the ribbon because it has to cover both; the ribbon runs
    // on beneath it.
    p.Fill(ax, ay, (float)g.armWidth, ah, kFace);
    p.Edge(ax, ay, (float)g.armWidth, ah, true);
    p.Line(ax + (float)g.armWidth / 2, ay + 2, ax + (float)g.armWidth / 2, ay + ah - 3, kShadow);
    if (c.focused) p.Dotted(x, y, (float)c.width, (float)c.height, kDark);
}

// A sunken white field with the edited text and, when focused, its cursor or selection.
void DrawField(const Painter& p, const ControlView& c, float x, float y, float w, float h,
               bool centred) {
    p.Fill(x, y, w, h, c.enabled ? kFieldBack : kFace);
    p.Edge(x, y, w, h, false);
    const std::string& text = c.text;
    float tw = p.TextWidth(text);
    float tx = centred ? std::floor(x + (w - tw) / 2) : x + 3;
    float ty = std::floor(y + (h - ImGui::GetFontSize()) / 2);
    // Keeps a text longer than the field, and its cursor, off the sunken edge and the arrows or
    // button beside it.
    p.dl->PushClipRect(p.P(x + 1, y + 1), p.P(x + w - 1, y + h - 1), true);
    // The selection shows only with the focus and a text to select; it then takes the cursor's
    // place, as the next edit replaces the whole text.
    bool selected = c.focused && c.state.edit.allSelected && !text.empty();
    if (selected) p.Fill(tx, ty, tw, ImGui::GetFontSize(), kSelectionBack);
    p.dl->AddText(p.P(tx, ty), selected ? kLight : (c.enabled ? kBlack : kDisabledText),
                  text.c_str());
    if (c.focused && !selected) {
        // Limited to the shown text, since substr throws for a start or count base beyond the end
        // only when unchecked, and a cursor past the text has no place to be drawn.
        size_t cursor = std::min(c.state.edit.cursor, text.size());
        // The cursor belongs to the edit buffer's text. When the program has set another window
        // text since, the position means nothing in it, and the cursor is shown at the end.
        if (c.state.edit.text != text) cursor = text.size();
        float cx = tx + p.TextWidth(text.substr(0, cursor));
        p.Line(cx, ty, cx, ty + ImGui::GetFontSize() - 1, kBlack);
    }
    p.dl->PopClipRect();
}

void DrawArrow(const Painter& p, float cx, float cy, bool up, ImU32 c) {
    // The sign turns the triangle over: pointing down, its base is 1.5 above the centre and its
    // tip 2 below; pointing up, the reverse.
    float d = up ? -1.0f : 1.0f;
    p.dl->AddTriangleFilled(p.P(cx - 3.5f, cy - 1.5f * d), p.P(cx + 3.5f, cy - 1.5f * d),
                            p.P(cx, cy + 2.0f * d), c);
}

void DrawSpinButton(const Painter& p, const ControlView& c) {
    float x = (float)c.x, y = (float)c.y, w = (float)c.width, h = (float)c.height;
    float aw = (float)controls::kSpinArrowWidth;
    // The field leaves the column of kSpinArrowWidth at the right free, the same split by which
    // Press tells an arrow from the text.
    DrawField(p, c, x, y, w - aw, h, false);
    ImU32 ink = c.enabled ? kBlack : kDisabledText;
    // The upper half is the up arrow and the lower half the down arrow, as Press divides them at
    // half the height.
    for (int half = 0; half < 2; ++half) {
        float by = y + (float)half * h / 2, bh = h / 2;
        p.Fill(x + w - aw, by, aw, bh, kFace);
        p.Edge(x + w - aw, by, aw, bh, true);
        DrawArrow(p, x + w - aw / 2, by + bh / 2, half == 0, ink);
    }
}

void DrawDropDown(const Painter& p, const ControlView& c) {
    float x = (float)c.x, y = (float)c.y, w = (float)c.width;
    // The control's height includes the room for the open list, so the closed part uses the fixed
    // field height instead.
    float fh = (float)controls::kDropFieldHeight, bw = (float)controls::kDropButtonWidth;
    DrawField(p, c, x, y, w - bw, fh, false);
    if (c.focused) p.Dotted(x + 2, y + 2, w - bw - 4, fh - 4, kDark);
    p.Fill(x + w - bw, y, bw, fh, kFace);
    // The button looks pushed in for as long as the list is open.
    p.Edge(x + w - bw, y, bw, fh, !c.state.list.dropped);
    DrawArrow(p, x + w - bw / 2, y + fh / 2, false, c.enabled ? kBlack : kDisabledText);
}

// The open list is drawn last, over the controls below it.
void DrawDroppedList(const Painter& p, const ControlView& c) {
    const controls::ControlState& s = c.state;
    float x = (float)c.x, y = (float)c.y + (float)controls::kDropFieldHeight;
    float w = (float)c.width, ih = (float)controls::kDropItemHeight;
    // As many whole rows as fit below the field, but at least one: a control 80 high has 63 left
    // and shows 4 rows.
    int rows = std::max(1, (c.height - controls::kDropFieldHeight) / controls::kDropItemHeight);
    // Fewer than the rows that fit when the list is short or scrolled near its end. An empty list
    // gives 0, and the box is then still drawn one row high.
    int shown = std::min(rows, (int)s.list.items.size() - s.list.topIndex);
    float h = ih * (float)std::max(shown, 1) + 2;
    p.Fill(x, y, w, h, kFieldBack);
    p.Outline(x, y, w, h, kBlack);
    for (int r = 0; r < shown; ++r) {
        const std::string& item = s.list.items[(size_t)(s.list.topIndex + r)];
        float iy = y + 1 + ih * (float)r;
        // The current item is known by its text, not by an index, so a field text that matches no
        // item leaves every row plain.
        bool current = item == c.text;
        if (current) p.Fill(x + 1, iy, w - 2, ih, kSelectionBack);
        p.dl->AddText(p.P(x + 4, iy + 1), current ? kLight : kBlack, item.c_str());
    }
    if ((int)s.list.items.size() > rows) {
        // Where the shown rows lie in the whole list.
        float track = h - 2;
        // Position and length are shares of the track. With 12 items, 4 rows and a track of 60, a
        // topIndex of 3 puts the thumb 15 down and makes it 20 long; a very long list still gets 4
        // pixels.
        float thumbTop = track * (float)s.list.topIndex / (float)s.list.items.size();
        float thumb = std::max(4.0f, track * (float)rows / (float)s.list.items.size());
        p.Fill(x + w - 5, y + 1 + thumbTop, 4, thumb, kShadow);
    }
}

void DrawGroupBox(const Painter& p, const ControlView& c) {
    float x = (float)c.x, y = (float)c.y, w = (float)c.width, h = (float)c.height;
    float font = ImGui::GetFontSize();
    bool titled = !c.text.empty();
    // The frame's top runs through the middle of the title's line, with or without a title: a
    // frame's height counts that half line, so frames stacked in a template stay clear of each
    // other and of a box around them.
    float lineY = std::floor(y + font / 2);
    // An etched frame: shadow line with a light line beside it.
    p.Outline(x, lineY, w - 1, y + h - lineY - 1, kShadow);
    // Both outlines are one pixel smaller than the room they have, so this one, moved by a pixel,
    // ends exactly at the control's right and bottom edges.
    p.Outline(x + 1, lineY + 1, w - 1, y + h - lineY - 1, kLight);
    if (titled) {
        float tw = p.TextWidth(controls::StripMnemonic(c.text));
        // Wipes the frame's top line behind the title, with two pixels to spare on each side; it
        // has to come after the outlines and before the text.
        p.Fill(x + 5, y, tw + 4, font, kFace);
        p.MarkedText(x + 7, y, c.text, c.enabled ? kBlack : kDisabledText);
    }
}

void DrawControl(const Painter& p, const ControlView& c) {
    // A hidden control is left out here; the open lists do not pass through this function, so
    // DrawDialog tests their visibility itself.
    if (!c.visible) return;
    switch (c.kind) {
    case Kind::PushButton:
        DrawPushButton(p, c);
        break;
    case Kind::CheckBox:
    case Kind::RadioButton:
        DrawCheckOrRadio(p, c);
        break;
    case Kind::Slider:
        DrawSlider(p, c);
        break;
    case Kind::SpinButton:
        DrawSpinButton(p, c);
        break;
    case Kind::EntryField:
        DrawField(p, c, (float)c.x, (float)c.y, (float)c.width, (float)c.height,
                  (c.style & ES_CENTER) != 0);
        break;
    case Kind::DropDownList:
        DrawDropDown(p, c);
        break;
    case Kind::Text:
        // The style is masked to the alignment bits that BoxText reads, so that other style bits
        // cannot reach it.
        p.BoxText((float)c.x, (float)c.y, (float)c.width, (float)c.height, c.text,
                  c.style & (DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_WORDBREAK),
                  TextColor(c));
        break;
    case Kind::FilledRect:
        p.Fill((float)c.x, (float)c.y, (float)c.width, (float)c.height,
               c.hasForeground ? FromRgb(c.foreground) : kBlack);
        break;
    case Kind::FrameRect:
        p.Outline((float)c.x, (float)c.y, (float)c.width, (float)c.height,
                  c.hasForeground ? FromRgb(c.foreground) : kBlack);
        break;
    case Kind::GroupBox:
        DrawGroupBox(p, c);
        break;
    }
}

} // namespace

// Must run while the dialog's ImGui window is the current one, as it draws into that window's list
// at that window's place. What is added later lies on top, so the order of the passes decides what
// covers what.
void DrawDialog(const DialogView& view) {
    Painter p{ImGui::GetWindowDrawList(), ImGui::GetWindowPos()};
    p.Fill(0, 0, (float)view.width, (float)view.height, kFace);
    // Frames go first, wherever they stand in the template, because a group box's title wipes its
    // background and would otherwise erase controls beneath it.
    for (const ControlView& c : view.controls)
        if (c.kind == Kind::GroupBox || c.kind == Kind::FrameRect) DrawControl(p, c);
    for (const ControlView& c : view.controls)
        if (c.kind != Kind::GroupBox && c.kind != Kind::FrameRect) DrawControl(p, c);
    // A separate last pass, since an open list reaches over controls that may come after it in the
    // template.
    for (const ControlView& c : view.controls)
        if (c.visible && c.kind == Kind::DropDownList && c.state.list.dropped)
            DrawDroppedList(p, c);
}

} // namespace somnara::platform::dialog
