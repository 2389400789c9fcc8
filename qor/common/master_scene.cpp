// Master's scene look-ups and the orientation test: they need only the engine core.
#include "engine/core/screen.h"
#include "qor/common/master.h"

namespace QOR::Common {

bool Master::IsPortrait() {
    return Engine::Screen::width() < Engine::Screen::height();
}

Engine::GameObject* Master::GetChildByName(Engine::GameObject* parent, std::string_view childName) {
    if (!parent) return nullptr;
    if (parent->Name() == childName) return parent;
    for (int i = 0; i < parent->ChildCount(); ++i) {
        if (Engine::GameObject* found = GetChildByName(parent->GetChild(i), childName)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace QOR::Common
