#pragma once

// Portrait screen shapes, as height ÷ width, that the scenes frame their cameras and interfaces by.
namespace PortraitShapes {

// The 16:9 portrait shape the scenes' fields of view are set for.
inline constexpr float kReference16x9 = 1.7777778f;
// Screens no taller than this count as wide (tablets, landscape windows): a scene's field of view stays as
// set and the interface keeps its height. Taller screens widen the field of view in proportion to their
// height over kReference16x9, so the table keeps its width in view.
inline constexpr float kWideScreenUpTo = 1.5328494f;

}  // namespace PortraitShapes
