/*
 * Paints the UI toolkit's draw commands into ImGui's background list and measures text for the
 * toolkit's layout. Drawing and measuring both pick their font through fontFor() and size it with
 * the same ImGui call, which keeps layout and picture in step. The fonts live in the current ImGui
 * context, so bakeFonts() has to run on that context before text is measured or drawn.
 */
#include "platform/render/ui_drawer.h"

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/toolkit.h"

#include <imgui.h>

#include <cfloat>
#include <cstdint>
#include <filesystem>

namespace eng {
namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

ImVec2 v(glm::vec2 p) {
    return {p.x, p.y};
}

// Packs channels of 0..1 into bytes, clamping what lies outside: 0.5 becomes 128.
ImU32 colour(const ui::Color& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

// Places one unwrapped line in its box. Text 80 wide in a box of 200 leaves 120 over, and an align
// factor of 0.5 puts 60 of it on the left. The height counted is the font size, the same as
// lineHeight().
void text(ImDrawList& list, const ui::DrawCommand& c) {
    ImFont* font = UiDrawer::fontFor(c.fontSize);
    const char* begin = c.text.data();
    const char* end = begin + c.text.size();
    const float w = font->CalcTextSizeA(c.fontSize, FLT_MAX, 0.0f, begin, end).x;
    const ImVec2 at(c.rect.x + (c.rect.w - w) * ui::alignFactor(c.align),
                    c.rect.y + (c.rect.h - c.fontSize) * 0.5f);
    const float o = ui::effectOffset(c.fontSize);
    const ImU32 back = colour(c.effectColor);
    // Shadow and outline copies go in before the text itself, so that it lies on top of them.
    if (c.effect == ui::TextEffect::Shadow)
        list.AddText(font, c.fontSize, ImVec2(at.x + o, at.y + o), back, begin, end);
    if (c.effect == ui::TextEffect::Outline)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx || dy)
                    list.AddText(font, c.fontSize, ImVec2(at.x + dx * o, at.y + dy * o), back, begin, end);
    list.AddText(font, c.fontSize, at, colour(c.color), begin, end);
}

} // namespace

// With 18, 28, 44 and 68 baked, a size of 20 takes the 28 font, and 90 takes the 68 one and is
// scaled up. Null when the atlas holds no font.
ImFont* UiDrawer::fontFor(float fontSize) {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    ImFont* best = nullptr;
    ImFont* largest = nullptr;
    for (ImFont* f : atlas.Fonts) {
        if (!largest || f->FontSize > largest->FontSize)
            largest = f;
        if (f->FontSize >= fontSize && (!best || f->FontSize < best->FontSize))
            best = f;
    }
    return best ? best : largest;
}

bool UiDrawer::bakeFonts() {
    ImGuiIO& io = ImGui::GetIO();
    const bool found = std::filesystem::exists(kFontFile);
    if (found) {
        // The first is ImGui's default (the inspector's); the UI picks the nearest size for its text.
        for (const float size : {18.0f, 28.0f, 44.0f, 68.0f})
            io.Fonts->AddFontFromFileTTF(kFontFile, size);
    } else {
        // No font has been added on this path, so Build() below supplies ImGui's default.
        log::warn("font {} not found (package fonts-dejavu-core); using ImGui's built-in font", kFontFile);
    }
    // Built now, so text can be measured before the first frame is drawn.
    io.Fonts->Build();
    return found;
}

// ImGui makes a new context current only when there is none, and the GetIO() calls here work on
// the current one, so no other context may exist at this point.
HeadlessTextMeasure::HeadlessTextMeasure() : m_context(ImGui::CreateContext()) {
    ImGuiIO& io = ImGui::GetIO();
    // Null names keep ImGui from writing its settings and log files.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    m_realFont = UiDrawer::bakeFonts();
}

HeadlessTextMeasure::~HeadlessTextMeasure() {
    ImGui::DestroyContext(m_context);
}

// The plain advance of the text; the extra reach of a shadow or outline is not counted.
float UiDrawer::width(std::string_view text, float fontSize) const {
    if (text.empty() || fontSize <= 0.0f)
        return 0.0f;
    return fontFor(fontSize)
        ->CalcTextSizeA(fontSize, FLT_MAX, 0.0f, text.data(), text.data() + text.size())
        .x;
}

// Commands are painted in list order, so later ones cover earlier ones. Needs an ImGui frame in
// progress.
void UiDrawer::drawOverlay(Engine& engine) {
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    for (const ui::DrawCommand& c : engine.ui().buildDrawList().commands()) {
        // The `true` intersects the clip with the one already in force instead of replacing it.
        list.PushClipRect(v(c.clip.min()), v(c.clip.max()), true);
        if (c.kind == ui::DrawCommand::Kind::Text) {
            text(list, c);
        } else if (c.texture != 0) {
            // Texture names are the renderer's GL textures, as ImGui's OpenGL backend binds them.
            list.AddImageRounded(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(c.texture)),
                                 v(c.rect.min()), v(c.rect.max()), ImVec2(0, 0), ImVec2(1, 1),
                                 colour(c.color), c.cornerRadius);
        } else {
            list.AddRectFilled(v(c.rect.min()), v(c.rect.max()), colour(c.color), c.cornerRadius);
        }
        list.PopClipRect();
    }
}

} // namespace eng
