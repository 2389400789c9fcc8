#pragma once
// The progress record: completed pictures per play mode, unlocked frames and the shop's pack
// flags. Stored as compact JSON under Const::ITEM_STORAGE, keys in the order of Fields.
// The lists are handed out by reference: callers append to them in place and the next save
// of the record writes the change.
// Thread safety: main thread only.
#include <string>
#include <utility>
#include <vector>

class ItemStorage {
public:
    /// Sprite names of the pictures completed in "Shape by Shape".
    std::vector<std::string>& SbsItems() { return sbsItems; }
    /// Replaces the "Shape by Shape" list.
    void SetSbsItems(std::vector<std::string> items) { sbsItems = std::move(items); }
    /// Sprite names of the pictures completed in "Hidden Shape".
    std::vector<std::string>& HsItems() { return hsItems; }
    /// Replaces the "Hidden Shape" list.
    void SetHsItems(std::vector<std::string> items) { hsItems = std::move(items); }
    /// Names of the special pictures that are open.
    std::vector<std::string>& SpecialItems() { return specialItems; }
    /// Replaces the special list.
    void SetSpecialItems(std::vector<std::string> items) { specialItems = std::move(items); }
    /// One flag per square frame, by frame index: true when unlocked.
    std::vector<bool>& Frames() { return frames; }
    /// Replaces the frame flags.
    void SetFrames(std::vector<bool> flags) { frames = std::move(flags); }
    /// Whether the shop's remove-ads choice was made.
    bool RemoveAds() const { return removeAds; }
    /// Sets the remove-ads flag.
    void SetRemoveAds(bool value) { removeAds = value; }
    /// Whether the shop's normal pack was chosen.
    bool NormalPack() const { return normalPack; }
    /// Sets the normal-pack flag.
    void SetNormalPack(bool value) { normalPack = value; }
    /// Whether the shop's premium pack was chosen.
    bool PremiumPack() const { return premiumPack; }
    /// Sets the premium-pack flag.
    void SetPremiumPack(bool value) { premiumPack = value; }

    /// The stored fields, in their stored order (for the JSON record serializer).
    template <class V>
    void Fields(V& v) {
        v("sbsItems", sbsItems);
        v("hsItems", hsItems);
        v("specialItems", specialItems);
        v("frames", frames);
        v("removeAds", removeAds);
        v("normalPack", normalPack);
        v("premiumPack", premiumPack);
    }

private:
    std::vector<std::string> sbsItems;
    std::vector<std::string> hsItems;
    std::vector<std::string> specialItems;
    std::vector<bool> frames;
    bool removeAds = false;
    bool normalPack = false;
    bool premiumPack = false;
};
