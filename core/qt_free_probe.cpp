// Nothing of its own: the shared object exists to hold the whole core, so
// that what it loads can be checked to hold no Qt library.
