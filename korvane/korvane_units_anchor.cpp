// Keeps the controller's unit libraries non-empty while their units are
// being added one by one.
namespace kn {
namespace korvane_units_anchor {
int Anchor = 0;
}  // namespace korvane_units_anchor
}  // namespace kn
