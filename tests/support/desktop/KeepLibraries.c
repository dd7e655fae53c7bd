/* Preloaded into the game by the desktop tests of the sanitizer build:
 * libraries are never unloaded, so that at exit LeakSanitizer still names
 * the library of a block that the GL driver a desktop session loads (and
 * unloads with its display) keeps for good, and tests/lsan.supp matches it
 * by that name. */
int dlclose(void* library)
{
    (void)library;
    return 0;
}
