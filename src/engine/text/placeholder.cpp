// Does nothing: the body is empty and no value is returned.
void sir_render_placeholder() {}
