/*
 * Copies a layer name and draw order onto the 3D text of the same element after each frame's
 * updates, if a compile-time check finds such fields on the engine's text type.
 */
#include "ui/TextMeshSorting.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Render.h"

namespace {

template <class T>
concept SortableText = requires(T& text, const std::string& layer, int order) {
    text.sortingLayerName = layer;
    text.sortingOrder = order;
};

template <class T>
void ApplySorting(T& text, const std::string& layer, int order) {
    // In a template the untaken branch is not compiled, so a text type without these fields still
    // builds.
    if constexpr (SortableText<T>) {
        text.sortingLayerName = layer;
        text.sortingOrder = order;
    }
}

}  // namespace

bool TextMeshSorting::TextMeshHasSorting() { return SortableText<engine::TextMesh>; }

void TextMeshSorting::LateUpdate() {
    // Looked up every frame: the text may be replaced or removed while this component lives.
    engine::TextMesh* text = gameObject()->GetComponent<engine::TextMesh>();
    if (!text) {
        if (!missingLogged_) engine::Log::Error("TextMeshSorting: " + gameObject()->name + " has no 3D text");
        missingLogged_ = true;
        return;
    }
    ApplySorting(*text, SortingLayerName, SortingOrder);
}
