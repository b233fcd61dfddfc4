package vexa.zolva;

/** Callback of the informational callback of the MIP search (slot 6). */
public abstract class ZlvMIPCallback extends ZlvCallback {
}
