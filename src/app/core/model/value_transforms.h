// Teaches the type system to read values from text, so that settings stored as text can be set as
// properties of any type. Main thread, at start-up.
#pragma once

// From strings to booleans (anything but "FALSE" is true), signed and unsigned integers (decimal), where the
// type system knows no such transformation yet, and to every enumeration (by value name; an unknown name
// gives the last value of the type's table).
void korvel_g_value_register_transforms();
