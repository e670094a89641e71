// Objects of this library that someone outside may still hold (class
// objects, buttons, accessible objects handed to screen readers): while any
// is alive the library must stay loaded.
#pragma once

namespace sombrel {

long LiveObjects();
void ObjectCreated();
void ObjectDestroyed();

}  // namespace sombrel
