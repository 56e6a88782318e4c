# dialog: the dialog manager, dialog drawing and message boxes.
# It may include the layers it links (BELOW), and no other folder of the platform.
platform_layer(dialog BELOW controls display input picture window)
