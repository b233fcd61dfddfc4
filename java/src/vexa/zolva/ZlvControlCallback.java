package vexa.zolva;

/** Callback of the callbacks that steer the MIP search (slots 10 to 16). */
public abstract class ZlvControlCallback extends ZlvMIPCallback {
}
