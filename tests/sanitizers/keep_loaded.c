/* Preloaded into the sanitized suite: shared objects stay loaded until the process ends, so
 * that a leak inside a plugin that libvlc or Qt unloaded is still named by its library (and
 * can be matched by lsan.supp) instead of showing as "<unknown module>". */
int dlclose(void* handle) {
  (void)handle;
  return 0;
}
