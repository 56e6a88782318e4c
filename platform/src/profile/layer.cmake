# profile: the profile functions, the profile file on SQLite, profiles in memory.
# It includes no other folder of the platform.
platform_layer(profile LIBS SQLite::SQLite3)
