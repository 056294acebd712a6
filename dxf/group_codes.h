// The group codes that the interpreter reads, by what they mean.
#pragma once

namespace group {

constexpr double Keyword = 0; // SECTION, TABLE, an entity's name ...
constexpr double Text = 1;    // a TEXT's string
constexpr double Name = 2;
constexpr double CodePage = 3; // $DWGCODEPAGE; an MTEXT's leading parts of text     // section,
                               // table entry and block names; an INSERT's block
constexpr double Handle = 5;   // of a table entry or an entity, in hexadecimal
constexpr double Layer = 8;    // an entity's layer
constexpr double Variable = 9; // a HEADER variable's name
constexpr double X = 10;       // first point; 11 ... 13 the second to fourth
constexpr double Y = 20;       // and their y; 21 ... 23
constexpr double SecondX = 11;
constexpr double SecondY = 21;
constexpr double ThirdX = 12;
constexpr double ThirdY = 22;
constexpr double FourthX = 13;
constexpr double FourthY = 23;
constexpr double Size = 40; // radius, text height, $TEXTSIZE
constexpr double XScale = 41;
constexpr double YScale = 42;
constexpr double Angle = 50; // start angle, rotation
constexpr double EndAngle = 51;
constexpr double Elevation = 38;  // an LWPOLYLINE's
constexpr double StartWidth = 40; // of a polyline vertex's segment
constexpr double EndWidth = 41;
constexpr double Bulge = 42;         // of a polyline vertex
constexpr double ConstantWidth = 43; // of an LWPOLYLINE
constexpr double Colour = 62;
constexpr double PaperSpace = 67; // 1: the entity belongs to paper space
constexpr double Flags = 70;
constexpr double TrueColour = 420; // 0xRRGGBB, in place of the colour number
constexpr double Degree = 71;      // a SPLINE's
constexpr double Justification = 72;
constexpr double ExtrusionX = 210; // the extrusion direction; 220 and 230 its y and z
constexpr double ExtrusionY = 220;
constexpr double ExtrusionZ = 230;
constexpr double NotANumber = -1; // what a code line that is no number reads as

} // namespace group
