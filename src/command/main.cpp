// The bundled command interpreter's entry point.
int main() { return 0; }
