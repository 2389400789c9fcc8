#pragma once
// QOR::Ads::Bootstrap: put on a scene object, it keeps that object across scene loads and
// creates the ads front under it when the object is created. Without one, the first screen
// that asks for an ad creates the front.
// Thread safety: main thread only.

#include "engine/core/component.h"

namespace QOR::Ads {

class Bootstrap : public Engine::NeverCloned<Bootstrap> {
public:
    void Awake() override;
};

}  // namespace QOR::Ads
