#pragma once
// Start-up of the view layer: the component classes that templates name, their template
// properties, and the view manager behind the card core's UI service.
namespace sol {

// Registers every UI component class and prefab property reader (idempotent).
void RegisterUIComponents();
// RegisterUIComponents, then puts the view manager behind CoreServices::UI().
void RegisterUIServices();

}  // namespace sol
