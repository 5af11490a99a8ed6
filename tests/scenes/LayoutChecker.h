#pragma once
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/common.hpp>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "match/Tile.h"
#include "match/TileTemplates.h"

// Whether anything the player needs to see or press lies under something else, on a laid-out screen.
//
// The checker gathers the screen rectangles of what shows: every tile of the table and the key on it (their bodies'
// corners projected through the main camera), and on every canvas each button, each text that reads something, each
// plate (a picture at the top of its group: a counter's plate, a panel's card, the banner) and each icon (a picture
// right on a button that stands alone: a side button's emblem and badges). It then reports every pair that
// overlaps, unless one lies inside the other in the object tree, or the pair is meant to stack (kAllowedStackings).
// Within one group (one element of the HUD, one panel) buttons and texts are held against each other, icons
// against texts, and a group's pictures against its texts: a group's plain plates are the backgrounds of its
// content, and a picture may carry a text that lies wholly on it, but not cut into one. An icon or a picture is
// held against the ink of a text (its letters, estimated from its length and size), not the text's whole box,
// which often spans a button beside its icon.
namespace layouttest {

// A group whose backdrop covers the whole screen and catches every press is a modal panel: it may cover
// whatever was drawn before it (the table, the HUD), but nothing may cover what is inside it.
inline constexpr std::string_view kModal = "<modal panel>";
inline constexpr std::string_view kAnything = "*";

struct Stacking {
    std::string_view over;   // the group drawn on top, or kModal
    std::string_view under;  // the group beneath, or kAnything
    std::string_view why;
};
inline constexpr Stacking kAllowedStackings[] = {
    {kModal, kAnything, "a modal panel covers the table and the HUD it stops while it is open"},
    {"Toast", kAnything, "a toast passes over everything for a second and takes no press"},
    {"ClickFinger", kAnything, "the promotional footage's press marker points at what it presses"},
    {"Emoji", "AIStatus", "the opponent's reaction pops up over its own status panel"},
};

struct Piece {
    enum class Kind { Tile, Key, Button, Text, Plate, Icon };
    Kind kind = Kind::Plate;
    const engine::GameObject* object = nullptr;
    engine::Rect rect;
    std::string group;
    bool modal = false;
    long order = 0;        // drawing order: later is on top
    engine::Rect ink;      // a text's letters (Text only)
    bool picture = false;  // a plate that draws a picture, not a plain backdrop (Plate only)
};

// Whether the piece lies on the table, drawn before every canvas.
inline bool OnTable(const Piece& p) { return p.kind == Piece::Kind::Tile || p.kind == Piece::Kind::Key; }

inline std::string PathOf(const engine::GameObject* object) {
    if (!object) return "tile";
    std::string path = object->name;
    for (const engine::GameObject* o = object->parent(); o && o->parent(); o = o->parent()) path = o->name + "/" + path;
    return path;
}

class LayoutChecker {
public:
    // Gathers the pieces of the active scene and of the scene that survives loads, as they are now.
    LayoutChecker() {
        engine::Context& context = engine::Context::Current();
        screen_ = context.input().screenSize;
        engine::SceneManager& scenes = context.scenes();
        if (engine::Scene* scene = scenes.activeScene()) CollectTiles(scene->root());
        long order = 0;
        if (engine::Scene* scene = scenes.activeScene()) Walk(scene->root(), 0, false, nullptr, false, order);
        Walk(scenes.persistentScene().root(), 0, false, nullptr, false, order);
    }

    const std::vector<Piece>& pieces() const { return pieces_; }
    bool Has(std::string_view group) const {
        return std::any_of(pieces_.begin(), pieces_.end(), [group](const Piece& p) { return p.group == group; });
    }
    size_t TileCount() const {
        return static_cast<size_t>(
            std::count_if(pieces_.begin(), pieces_.end(), [](const Piece& p) { return p.kind == Piece::Kind::Tile; }));
    }
    bool HasKey() const {
        return std::any_of(pieces_.begin(), pieces_.end(), [](const Piece& p) { return p.kind == Piece::Kind::Key; });
    }

    // Every fault: a piece off screen, or two pieces where one covers the other. Empty when the screen is sound.
    std::vector<std::string> Faults() const {
        std::vector<std::string> faults;
        const engine::Rect screen{glm::vec2(0.0f), screen_};
        for (const Piece& p : pieces_) {
            if (OnTable(p)) continue;
            if (p.rect.min.x < screen.min.x - 1.0f || p.rect.min.y < screen.min.y - 1.0f ||
                p.rect.max.x > screen.max.x + 1.0f || p.rect.max.y > screen.max.y + 1.0f) {
                faults.push_back(Describe(p) + " reaches off screen");
            }
        }
        // A pair is reported once, for its outermost pieces: what lies inside a reported piece adds nothing.
        std::vector<std::pair<const Piece*, const Piece*>> reported;
        const auto within = [](const Piece& inner, const Piece& outer) {
            return &inner == &outer || (inner.object && outer.object && Inside(inner.object, outer.object));
        };
        for (size_t i = 0; i < pieces_.size(); ++i) {
            for (size_t j = i + 1; j < pieces_.size(); ++j) {
                const Piece& a = pieces_[i];
                const Piece& b = pieces_[j];
                if (!Covers(a, b)) continue;
                if (std::any_of(reported.begin(), reported.end(), [&](const auto& r) {
                        return (within(a, *r.first) && within(b, *r.second)) ||
                               (within(a, *r.second) && within(b, *r.first));
                    })) {
                    continue;
                }
                reported.emplace_back(&a, &b);
                const Piece& top = a.order >= b.order ? a : b;
                const Piece& bottom = a.order >= b.order ? b : a;
                faults.push_back(Describe(top) + " covers " + Describe(bottom));
            }
        }
        return faults;
    }

    // The faults as one text, a line each, for a test's failure message.
    std::string Report() const {
        std::ostringstream out;
        for (const std::string& fault : Faults()) out << "\n  " << fault;
        return out.str();
    }

private:
    static constexpr float kMargin = 1.0f;  // pixels of touching that do not count as covering

    static bool Overlap(const engine::Rect& a, const engine::Rect& b) {
        return a.min.x + kMargin < b.max.x && b.min.x + kMargin < a.max.x && a.min.y + kMargin < b.max.y &&
               b.min.y + kMargin < a.max.y;
    }
    static bool Contains(const engine::Rect& outer, const engine::Rect& inner) {
        return inner.min.x >= outer.min.x - kMargin && inner.min.y >= outer.min.y - kMargin &&
               inner.max.x <= outer.max.x + kMargin && inner.max.y <= outer.max.y + kMargin;
    }
    static bool Inside(const engine::GameObject* inner, const engine::GameObject* outer) {
        for (const engine::GameObject* o = inner; o; o = o->parent()) {
            if (o == outer) return true;
        }
        return false;
    }
    static bool Allowed(const Piece& top, const Piece& bottom) {
        for (const Stacking& s : kAllowedStackings) {
            const bool overMatches = s.over == kModal ? top.modal : s.over == top.group;
            const bool underMatches = s.under == kAnything || s.under == bottom.group;
            if (overMatches && underMatches) return true;
        }
        return false;
    }
    // Whether a modal panel drawn after the piece lies over it: what a modal panel dims is not judged.
    bool UnderModal(const Piece& p) const {
        return std::any_of(pieces_.begin(), pieces_.end(),
                           [&](const Piece& m) { return m.modal && m.group != p.group && m.order > p.order; });
    }
    bool Covers(const Piece& a, const Piece& b) const {
        if (OnTable(a) && OnTable(b)) return false;
        if (UnderModal(a) && UnderModal(b)) return false;
        // An icon is judged against the letters of texts only.
        const bool icons = a.kind == Piece::Kind::Icon || b.kind == Piece::Kind::Icon;
        if (icons) {
            const Piece& icon = a.kind == Piece::Kind::Icon ? a : b;
            const Piece& other = &icon == &a ? b : a;
            if (other.kind != Piece::Kind::Text || !Overlap(icon.rect, other.ink)) return false;
        } else if (!Overlap(a.rect, b.rect)) {
            return false;
        }
        if (a.object && b.object && (Inside(a.object, b.object) || Inside(b.object, a.object))) return false;
        if (a.group == b.group && (a.kind == Piece::Kind::Plate || b.kind == Piece::Kind::Plate)) {
            // A picture of the group cuts into the letters of one of its texts (a text wholly on it is its caption).
            const Piece& plate = a.kind == Piece::Kind::Plate ? a : b;
            const Piece& other = &plate == &a ? b : a;
            return plate.picture && other.kind == Piece::Kind::Text && Overlap(plate.rect, other.ink) &&
                   !Contains(plate.rect, other.ink);
        }
        if (a.group == b.group) return true;
        const Piece& top = a.order >= b.order ? a : b;
        const Piece& bottom = a.order >= b.order ? b : a;
        return !Allowed(top, bottom);
    }
    std::string Describe(const Piece& p) const {
        std::ostringstream out;
        if (p.kind == Piece::Kind::Tile) {
            out << "a tile";
        } else if (p.kind == Piece::Kind::Key) {
            out << "the " << p.group;
        } else {
            out << PathOf(p.object);
            if (const auto* text = p.object->GetComponent<engine::Text>(); text && p.kind == Piece::Kind::Text) {
                out << " \"" << text->text << "\"";
            }
        }
        out << " [" << p.rect.min.x << "," << p.rect.min.y << " - " << p.rect.max.x << "," << p.rect.max.y << "]";
        return out.str();
    }

    // The alpha every CanvasGroup above the object gives it: a faded-out element shows nothing.
    static float GroupAlpha(const engine::GameObject& object) {
        float alpha = 1.0f;
        for (const engine::GameObject* o = &object; o; o = o->parent()) {
            if (const auto* g = o->GetComponent<engine::CanvasGroup>()) alpha *= g->alpha;
        }
        return alpha;
    }
    bool FullScreen(const engine::Rect& r) const {
        return r.min.x <= 1.0f && r.min.y <= 1.0f && r.max.x >= screen_.x - 1.0f && r.max.y >= screen_.y - 1.0f;
    }
    // A backdrop: a full-screen picture that catches presses and is no button itself (a tap-anywhere layer is one).
    bool Backdrop(const engine::GameObject& object) const {
        const auto* image = object.GetComponent<engine::Image>();
        const auto* rect = object.GetComponent<engine::RectTransform>();
        return image && rect && image->raycastTarget && image->isActiveAndEnabled() &&
               !object.GetComponent<engine::Button>() && FullScreen(rect->ScreenRect());
    }
    // The group or a full-screen holder in it (one holder may carry several modal frames) has a backdrop.
    bool Modal(const engine::GameObject& group, int depth = 0) const {
        if (Backdrop(group)) return true;
        if (depth == 2) return false;
        for (size_t i = 0; i < group.childCount(); ++i) {
            const engine::GameObject* child = group.GetChild(i);
            const auto* rect = child->GetComponent<engine::RectTransform>();
            if (!child->activeInHierarchy() || !rect) continue;
            if (Backdrop(*child) || (FullScreen(rect->ScreenRect()) && Modal(*child, depth + 1))) return true;
        }
        return false;
    }
    // A layer holds groups and draws nothing itself: a canvas, the HUD's safe-area root, the overlays' safe area.
    static bool Layer(const engine::GameObject& object) {
        return object.GetComponent<engine::Canvas>() || object.name == "UI" || object.name == "SafeArea";
    }

    void Walk(const engine::GameObject& object, int canvasOrder, bool onCanvas, const engine::GameObject* group,
              bool modal, long& order) {
        if (!object.activeInHierarchy()) return;
        if (const auto* canvas = object.GetComponent<engine::Canvas>()) {
            canvasOrder = canvas->sortingOrder;
            onCanvas = true;
        }
        const auto* rect = object.GetComponent<engine::RectTransform>();
        if (onCanvas && rect) {
            if (Layer(object)) {
                group = nullptr;
            } else if (!group) {
                group = &object;
                modal = Modal(object);
            }
            ++order;
            AddPiece(object, *rect, group, modal, static_cast<long>(canvasOrder) * 1'000'000 + order);
        }
        for (size_t i = 0; i < object.childCount(); ++i) {
            Walk(*object.GetChild(i), canvasOrder, onCanvas, group, modal, order);
        }
    }

    void AddPiece(const engine::GameObject& object, const engine::RectTransform& rect, const engine::GameObject* group,
                  bool modal, long order) {
        if (!group) return;
        const auto* text = object.GetComponent<engine::Text>();
        const auto* image = object.GetComponent<engine::Image>();
        const auto* button = object.GetComponent<engine::Button>();
        Piece piece;
        if (button && button->isActiveAndEnabled()) {
            piece.kind = Piece::Kind::Button;
        } else if (text && text->isActiveAndEnabled() && !text->text.empty() && text->EffectiveAlpha() > 0.02f) {
            piece.kind = Piece::Kind::Text;
        } else if (image && image->isActiveAndEnabled() && image->EffectiveAlpha() > 0.02f &&
                   (&object == group || (object.parent() == group && !group->GetComponent<engine::Button>()))) {
            piece.kind = Piece::Kind::Plate;
        } else if (image && image->isActiveAndEnabled() && image->EffectiveAlpha() > 0.02f && image->sprite.valid() &&
                   object.parent() == group && group->GetComponent<engine::Button>()) {
            piece.kind = Piece::Kind::Icon;
        } else {
            return;
        }
        piece.rect = rect.ScreenRect();
        if (piece.kind == Piece::Kind::Text) piece.ink = Ink(*text, rect, piece.rect);
        if (piece.kind == Piece::Kind::Plate) piece.picture = &object != group && image->sprite.valid();
        // A full-screen layer (a backdrop, a tap-anywhere layer) is where pieces lie, not a piece.
        if (FullScreen(piece.rect)) return;
        if (piece.rect.size().x <= 0.5f || piece.rect.size().y <= 0.5f) return;
        if (GroupAlpha(object) <= 0.02f) return;
        piece.object = &object;
        piece.group = group->name;
        piece.modal = modal;
        piece.order = order;
        pieces_.push_back(std::move(piece));
    }

    // The letters of a text: about half an em per character on a line, wrapped at its box, as many lines
    // as that takes, placed in the box as the text aligns.
    static engine::Rect Ink(const engine::Text& text, const engine::RectTransform& rect, const engine::Rect& box) {
        const float scale = rect.sizeDelta.y > 0.0f ? box.size().y / rect.sizeDelta.y : 1.0f;
        const float em = text.fontSize * scale;
        const float line = static_cast<float>(text.text.size()) * em * 0.5f;
        const float width = std::min(line, box.size().x);
        const float lines = box.size().x > 0.0f ? std::ceil(line / box.size().x) : 1.0f;
        const float height = std::min(box.size().y, std::max(1.0f, lines) * em * 1.2f);
        const float left = text.alignment == engine::TextAlign::Left    ? box.min.x
                           : text.alignment == engine::TextAlign::Right ? box.max.x - width
                                                                        : box.center().x - width * 0.5f;
        const float bottom = box.center().y - height * 0.5f;
        return {glm::vec2(left, bottom), glm::vec2(left + width, bottom + height)};
    }

    // The screen box of a body of the given size centred on the object.
    void AddBody(const engine::GameObject& object, glm::vec3 size, Piece::Kind kind, const engine::Camera& camera) {
        engine::Rect box{glm::vec2(1e9f), glm::vec2(-1e9f)};
        for (float x : {-0.5f, 0.5f}) {
            for (float y : {-0.5f, 0.5f}) {
                for (float z : {-0.5f, 0.5f}) {
                    const glm::vec3 local(x * size.x, y * size.y, z * size.z);
                    const glm::vec2 at(camera.WorldToScreenPoint(object.transform().TransformPoint(local)));
                    box.min = glm::min(box.min, at);
                    box.max = glm::max(box.max, at);
                }
            }
        }
        Piece piece;
        piece.kind = kind;
        piece.rect = box;
        piece.group = kind == Piece::Kind::Key ? object.name : "Table";
        piece.order = -1;
        pieces_.push_back(piece);
    }

    // Each active tile's screen box, and the key's on the table: the projected corners of their bodies.
    void CollectTiles(const engine::GameObject& object) {
        if (!object.activeInHierarchy()) return;
        const engine::Camera* camera = engine::Camera::main();
        if (camera && object.GetComponent<Tile>()) {
            AddBody(object, glm::vec3(Tile::Size.x, TileThickness, Tile::Size.y), Piece::Kind::Tile, *camera);
        } else if (camera && (object.name == "Key" || object.name == "ColumnHighlight")) {
            if (const auto* mark = object.GetComponent<engine::MeshRenderer>()) {
                AddBody(object, mark->size, Piece::Kind::Key, *camera);
            }
        }
        for (size_t i = 0; i < object.childCount(); ++i) CollectTiles(*object.GetChild(i));
    }

    glm::vec2 screen_{0.0f};
    std::vector<Piece> pieces_;
};

}  // namespace layouttest
