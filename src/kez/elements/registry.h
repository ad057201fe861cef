// The registry of element classes, and the message facilities that they print from.
#pragma once

#include <span>

#include "kez/elements/elem_class.h"

namespace qrx::kez {

// The class of a key; that of unknown elements when there is none.
const ElemClass& ehdr_findClass(ClassKey key);

// The most special class that the element's type, level and class have.
const ElemClass& ehdr_classOf(const ElementContext& element);

// Every class, by ascending key; the marker's comes last.
std::span<const ElemClass* const> ehdr_allClasses();

// The facilities of all layers and classes, by ascending number. DGN is not among them.
std::span<const MsgFacility> ehdr_facilities();

}  // namespace qrx::kez
