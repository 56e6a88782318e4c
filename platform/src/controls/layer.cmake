# controls: the dialog controls. They reach their dialog only through the link the dialog manager
# gives them (control_state.h).
# It may include the layers it links (BELOW), and no other folder of the platform.
platform_layer(controls BELOW input window)
