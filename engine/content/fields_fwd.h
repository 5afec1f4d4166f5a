#pragma once
// The forward declaration a header needs to declare `static void Describe(eng::Fields<T>& f)`
// without pulling in the whole field description machinery (engine/content/fields.h).

namespace eng {

template <class T>
class Fields;

}  // namespace eng
