/*
 * Keeps two lists of panel references, the created panels and the open ones, with the top of the
 * stack at the back of the second. Showing a panel first applies the show type to the current top
 * and then pushes the new one; HidePanel and Back pop the top, hide it and show the panel beneath
 * again. These operations call Prune before they dereference an entry, because a panel can be
 * destroyed without the stack being told.
 */
#include "qor/hud/ui_panel/panel_stack.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace QOR::Common {

std::string PanelTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a buffer allocated with malloc, hence std::free as the deleter. If
    // demangling fails, the raw type name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Drop the namespaces: the last "::" outside template arguments.
    int depth = 0;
    std::size_t start = 0;
    // Counting angle brackets keeps a "::" inside template arguments from being taken as the split
    // point: "A::B<C::D>" gives "B<C::D>".
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '<') ++depth;
        if (name[i] == '>') --depth;
        if (depth == 0 && name.compare(i, 2, "::") == 0) start = i + 2;
    }
    return name.substr(start);
}

void PanelStack::HideAll() {
    Prune();
    // Hiding may destroy a duplicated copy; take the stack first.
    std::vector<Engine::ObjectRef<Panel>> open = std::move(activing);
    // A moved-from vector has unspecified contents, so it is emptied explicitly.
    activing.clear();
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if (Panel* panel = it->Get()) panel->Hide({});
    }
}

void PanelStack::Back() {
    Prune();
    if (activing.empty()) return;
    Panel* top = activing.back().Get();
    // A top panel that refuses the back button stops the whole call; nothing beneath it is closed.
    if (!top->PhysicBackEnable()) return;
    activing.pop_back();
    top->Back();
    ShowTop();
}

bool PanelStack::Activing(const Panel* panel) const {
    if (!panel) return false;
    return std::any_of(activing.begin(), activing.end(),
                       [panel](const auto& entry) { return entry.Get() == panel; });
}

std::vector<Panel*> PanelStack::Panels() const {
    std::vector<Panel*> alive;
    for (const auto& entry : panels) {
        if (Panel* panel = entry.Get()) alive.push_back(panel);
    }
    return alive;
}

std::vector<Panel*> PanelStack::ActivePanels() const {
    std::vector<Panel*> alive;
    for (const auto& entry : activing) {
        if (Panel* panel = entry.Get()) alive.push_back(panel);
    }
    return alive;
}

Panel* PanelStack::FindPanel(std::string_view typeName) {
    Prune();
    for (const auto& entry : panels) {
        // Panel has virtual methods, so typeid of the dereferenced pointer yields the concrete
        // class. Prune has already dropped the empty entries, for which typeid would throw.
        if (PanelTypeName(typeid(*entry.Get())) == typeName) return entry.Get();
    }
    return nullptr;
}

Engine::GameObject* PanelStack::CreateFromTemplate(std::string_view typeName) {
    const std::string path = panelPath + "/" + std::string(typeName);
    Engine::GameObject* original = Engine::Resources::LoadTemplate(path);
    if (!original) {
        Engine::Log::Error("[Menu] No panel template at path " + path);
        return nullptr;
    }
    return Engine::Instantiate(*original, gameObject());
}

void PanelStack::AddPanel(Panel* panel) {
    if (panel) panels.emplace_back(panel);
}

Panel* PanelStack::ShowPanel(Panel* panel, ShowType showType,
                             Panel* (*duplicate)(PanelStack&, Panel&)) {
    Prune();
    if (!panel) return nullptr;
    bool copy = false;
    // An open panel keeps its place in the stack: showing one that lies beneath the top adds no
    // entry and does not move it up.
    if (Activing(panel)) {
        if (showType != ShowType::Duplicate) {
            panel->Show(showType, false);
            return panel;
        }
        panel = duplicate(*this, *panel);
        if (!panel) return nullptr;
        copy = true;
    }
    // This acts on whatever is at the back of the stack, so it must run before the push or it
    // would hide the new panel.
    ApplyToCurrent(showType);
    // A copy is marked as duplicated so that hiding it destroys it instead of keeping one more
    // hidden object per duplicated show.
    panel->Show(showType, copy);
    activing.emplace_back(panel);
    return panel;
}

void PanelStack::HidePanel(std::string_view typeName, std::any data) {
    Prune();
    if (activing.empty()) return;
    Panel* top = activing.back().Get();
    if (PanelTypeName(typeid(*top)) != typeName) {
        Engine::Log::Warning("[Menu] " + std::string(typeName) + " is not in current activing!");
        return;
    }
    // The entry is removed by hand because Prune drops only destroyed panels; a merely deactivated
    // one would stay on top and ShowTop would show it again.
    activing.pop_back();
    top->Hide(std::move(data));
    ShowTop();
}

void PanelStack::Prune() {
    // A panel waiting for the end-of-frame destruction counts as gone already.
    auto gone = [](const Engine::ObjectRef<Panel>& entry) {
        return !entry || entry->gameObject()->IsPendingDestroy();
    };
    std::erase_if(panels, gone);
    std::erase_if(activing, gone);
}

void PanelStack::ApplyToCurrent(ShowType showType) {
    if (activing.empty()) return;
    Panel* top = activing.back().Get();
    if (showType == ShowType::DissmissCurrent) {
        activing.pop_back();
        top->Hide({});
        return;
    }
    if (showType != ShowType::PauseCurrent) return;
    // A paused copy must come back later, so it is only deactivated, not destroyed by Hide.
    if (top->Duplicated()) {
        top->gameObject()->SetActive(false);
        return;
    }
    top->Hide({});
}

void PanelStack::ShowTop() {
    Prune();
    if (activing.empty()) return;
    Panel* top = activing.back().Get();
    // Passing the panel's own flag keeps a copy marked as a copy; with false, its next Hide would
    // only deactivate it.
    top->Show({}, top->Duplicated());
}

}  // namespace QOR::Common
