// Nothing of its own: the shared object exists to hold every unit of
// korvane_units, so that linking it shows that the units' library declares
// all that they call.
