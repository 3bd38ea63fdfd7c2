// The program entry point; the run is wired in here.
int main() { return 0; }
