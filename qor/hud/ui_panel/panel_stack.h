#pragma once
// QOR::Common::PanelStack: the type-independent half of UIPanels<T>: the panels created so far,
// the stack of open panels (top = front) and the show, hide and back rules. Panels are matched
// by their class name without namespaces (PanelTypeName), and their templates are loaded from
// the resource assets at "<panelPath>/<class name>". Entries whose panel was destroyed elsewhere
// are dropped before each operation.
// Thread safety: main thread only.

#include <any>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "qor/hud/ui_panel/panel.h"

namespace QOR::Common {

/// What happens to the panel on top when another one is shown.
enum class ShowType {
    DissmissCurrent = 0,  // the top panel is hidden and leaves the stack
    PauseCurrent = 1,     // the top panel is hidden and stays in the stack
    KeepCurrent = 2,      // the top panel stays shown
    Duplicate = 3,        // like KeepCurrent; an open panel is shown again as a copy
};

/// The class name of a type without its namespaces ("QOR::Common::Panel" gives "Panel").
std::string PanelTypeName(const std::type_info& type);

class PanelStack : public Engine::Behaviour {
public:
    /// Resource folder of the panel templates.
    std::string panelPath = "UI";

    /// Hides every open panel, top first, and empties the stack.
    void HideAll();
    /// Closes the top panel through its Back when it allows it, then shows the new top panel.
    void Back();
    /// Whether the panel is open (in the stack).
    bool Activing(const Panel* panel) const;
    /// The panels created so far, in creation order.
    std::vector<Panel*> Panels() const;
    /// The open panels, bottom first (the last one is on top).
    std::vector<Panel*> ActivePanels() const;

protected:
    /// The first created panel of this class name, or nullptr.
    Panel* FindPanel(std::string_view typeName);
    /// Clones the template of this class name under the stack's object; nullptr (and an error
    /// line) when the template is missing.
    Engine::GameObject* CreateFromTemplate(std::string_view typeName);
    /// Records a newly created panel.
    void AddPanel(Panel* panel);
    /// Shows a panel by the show-type rules and pushes it (an open one is shown again only).
    Panel* ShowPanel(Panel* panel, ShowType showType, Panel* (*duplicate)(PanelStack&, Panel&));
    /// Hides the top panel when it has this class name, then shows the new top panel.
    void HidePanel(std::string_view typeName, std::any data);

private:
    void Prune();
    void ApplyToCurrent(ShowType showType);
    void ShowTop();

    std::vector<Engine::ObjectRef<Panel>> panels;
    std::vector<Engine::ObjectRef<Panel>> activing;
};

}  // namespace QOR::Common
