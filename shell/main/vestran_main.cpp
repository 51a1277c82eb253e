// VESTRAN's entry point (being wired up).
int main() { return 0; }
