#pragma once
// QOR::Common::KeepRatio: sizes its UI rectangle so that it keeps a content's aspect ratio
// (`size`, width and height in any unit) relative to a sample rectangle: as wide or as tall as
// the sample, covering it (FullSample) or fitting inside it (FullObject). The rectangle is
// anchored at the centre of its parent. Resize runs on the first frame when `playAwake` is set;
// a content size that is not positive, or a missing sample, leaves the rectangle as it is with
// a warning.
// Thread safety: main thread only.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace Engine {
class RectTransform;
}

namespace QOR::Common {

class KeepRatio : public Engine::Cloneable<KeepRatio> {
public:
    /// How the content is fitted to the sample.
    enum class Mode { FullSample = 0, FullObject = 1, FullWidth = 2, FullHeight = 3 };

    /// The sample rectangle.
    Engine::RectTransform* SampleRect() const { return sampleRect.Get(); }
    /// Sets the sample rectangle.
    void SetSampleRect(Engine::RectTransform* rect) { sampleRect = rect; }
    /// The fitting mode.
    Mode Mode1() const { return mode; }
    /// Sets the fitting mode.
    void SetMode1(Mode value) { mode = value; }
    /// The content's width and height.
    Engine::Vector2 Size() const { return size; }
    /// Sets the content's width and height.
    void SetSize(Engine::Vector2 value) { size = value; }
    /// Whether Resize runs on the first frame.
    bool PlayAwake() const { return playAwake; }
    /// Sets whether Resize runs on the first frame.
    void SetPlayAwake(bool value) { playAwake = value; }
    /// The own rectangle (looked up once).
    Engine::RectTransform* RectTrans();

    /// Centres the anchors and sizes the rectangle by the mode.
    void Resize();
    /// Runs Resize when playAwake is set.
    void Start() override;
    void OnCloned(const Engine::CloneMap& map) override;

private:
    void FitWidth(float width);
    void FitHeight(float height);

    Engine::ObjectRef<Engine::RectTransform> sampleRect;
    Mode mode = Mode::FullSample;
    Engine::Vector2 size{1, 1};
    bool playAwake = false;
    Engine::ObjectRef<Engine::RectTransform> rectTrans;
};

}  // namespace QOR::Common
