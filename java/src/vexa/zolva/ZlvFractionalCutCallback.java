package vexa.zolva;

/** Callback of fractional cut generation (slot 8). */
public abstract class ZlvFractionalCutCallback extends ZlvMIPCallback {
}
