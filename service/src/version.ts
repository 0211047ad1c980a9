/** The service's own version, kept in step with the app it ships with. */
export const serviceVersion = "0.1.59";
